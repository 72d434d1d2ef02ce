/*
 * Checks three parts of the shared screens: the TsrDate dialog that asks for a day, the MoneyEdit
 * field that takes an amount, and the kit's attempt calls, where a screen meets a failure. TestKit
 * supplies a fixed clock, a prompt that records what it shows and answers as told, and a log file.
 * Form puts up an active window with two fields and the focus on the second, so a test can see
 * whether a refusal moved the focus to the named field. Failures are thrown from, or returned by,
 * lambdas. The tests then check the prompt's text, caption and icon, the log and the focus.
 */
#include "common/ui/uDate.h"
#include "core/Clock.h"
#include "TestKit.h"
#include "TestMain.h"

#include "common/ui/MoneyEdit.h"
#include "core/Failure.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using common::TsrDate;

namespace {

// Failures as the store raises them, without a store.
struct Lost : core::Failure
{
    // Lost overrides connectionLost() and Busy overrides busy(), the two kinds the kit tells apart
    // from other failures.
    Lost() : core::Failure(QStringLiteral("server closed the connection")) {}
    bool connectionLost() const override { return true; }
};
struct Busy : core::Failure
{
    Busy() : core::Failure(QStringLiteral("database is locked")) {}
    bool busy() const override { return true; }
};

// A DomainError with a message, a caption, the field to focus and a warning icon, as a refused
// input would return it.
core::DomainError refusal(const QString &field)
{
    return {QStringLiteral("Въведете име!"), QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

// A window with one field, active, so that focus can move to it.
struct Form
{
    QWidget window;
    QLineEdit *name = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    Form()
    {
        window.show();
        // The window must be active for setFocus to take effect; if it is not, this only warns,
        // and the focus checks below would then fail.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the form did not become active");
        // Focus starts on the other field, so a move to the name field can be seen.
        other->setFocus();
    }
    // Maps the field key that refusal uses to the name edit.
    common::ui::Fields fields() const { return {{QStringLiteral("name"), name}}; }
};

} // namespace

class CommonDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDateStaysWithinTheLastTenDays_data()
    {
        // offset is the day that is set and shown is the day the dialog keeps, both counted from
        // today: eleven days back gives ten days back, and tomorrow gives today.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("shown");
        QTest::newRow("today") << 0 << 0;
        QTest::newRow("ten days back") << -10 << -10;
        QTest::newRow("eleven days back") << -11 << -10;
        QTest::newRow("tomorrow") << 1 << 0;
    }
    void theDateStaysWithinTheLastTenDays()
    {
        QFETCH(int, offset);
        QFETCH(int, shown);
        testing::TestKit k;
        const QDate today = k.clock.today();
        TsrDate dialog(k.kit, {});
        dialog.show();
        dialog.setDate(today.addDays(offset));
        QCOMPARE(dialog.date(), today.addDays(shown));
    }

    void altDownOpensTheCalendar()
    {
        testing::TestKit k;
        TsrDate dialog(k.kit, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = dialog.findChild<QDateEdit *>(QStringLiteral("DateEdit1"));
        // Alt+Down on the date edit opens its calendar popup.
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        auto *calendar = field->findChild<QCalendarWidget *>();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(dialog.date(), k.clock.today()); // the day stays as it was
    }

    void missingRatesNotGivenCancelTheDialog()
    {
        testing::TestKit k;
        QList<QDate> asked;
        bool give = false;
        // The callback is asked with the chosen day when OK is clicked; false rejects the dialog
        // and true lets it accept.
        TsrDate dialog(k.kit, [&](const QDate &day) {
            asked << day;
            return give;
        });
        dialog.show();
        dialog.setDate(QDate(2026, 12, 10));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(asked, QList<QDate>{QDate(2026, 12, 10)});

        give = true;
        // Showing the dialog again resets the day to the clock's today.
        dialog.show();
        QCOMPARE(dialog.date(), QDate(2026, 12, 13)); // every showing starts at today
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

class MoneyEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesOnlyAnAmount_data()
    {
        // typed is keyed in one character at a time; shown is what the field holds afterwards,
        // refused tells whether any key was rejected, and amount is the value read back in point
        // form.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("amount"); // empty: none
        QTest::newRow("comma") << "12,5" << false << "12,5" << false << "12.50";
        QTest::newRow("point") << "12.25" << false << "12.25" << false << "12.25";
        // The key for a third decimal is refused, which leaves two decimals.
        QTest::newRow("a third decimal") << "12,345" << false << "12,34" << true << "12.34";
        QTest::newRow("letters") << "12a" << false << "12" << true << "12";
        QTest::newRow("grouped") << "1 234,5" << false << "1 234,5" << false << "1234.50";
        // This is accepted as text while typing, but no amount can be read from it.
        QTest::newRow("badly grouped") << "1 23" << false << "1 23" << false << "";
        // PositiveOnly refuses the minus key and keeps the digit.
        QTest::newRow("minus where no minus") << "-5" << false << "5" << true << "5";
        QTest::newRow("minus where one may be") << "-5" << true << "-5" << false << "-5";
    }
    void takesOnlyAnAmount()
    {
        QFETCH(QString, typed);
        QFETCH(bool, negative);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QFETCH(QString, amount);
        common::ui::MoneyEdit edit(negative ? common::ui::MoneyEdit::Sign::MayBeNegative
                                            : common::ui::MoneyEdit::Sign::PositiveOnly);
        QSignalSpy rejected(&edit, &QLineEdit::inputRejected);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(!rejected.isEmpty(), refused);
        // An empty amount column means that amount() must be std::nullopt.
        QCOMPARE(edit.amount(), amount.isEmpty() ? std::nullopt : core::Money::parse(amount));
    }

    void showsTheBulgarianForm()
    {
        common::ui::MoneyEdit edit;
        edit.setAmount(*core::Money::parse(u"-1234.5"));
        // The amount is shown with a decimal comma, two decimals and no grouping space, and the
        // field is right-aligned.
        QCOMPARE(edit.text(), QStringLiteral("-1234,50"));
        QCOMPARE(edit.alignment() & Qt::AlignRight, Qt::AlignRight);
    }
};

// The one place where a screen meets a failure.
class BoundaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRefusalIsShownAndItsFieldFocused()
    {
        testing::TestKit k;
        Form form;
        // A returned DomainError gives an empty optional and one prompt with its text and caption,
        // and it moves the focus to the field it names.
        const auto got = k.kit.attempt([] { return core::Result<int>(refusal(QStringLiteral("name"))); }, form.fields());
        QVERIFY(!got.has_value());
        QCOMPARE(k.prompt.texts(), QStringList{"Въведете име!"});
        QCOMPARE(k.prompt.shown()[0].caption, QStringLiteral("Съобщение"));
        QCOMPARE(QApplication::focusWidget(), form.name);

        // Plain values and Result values pass through without any further prompt.
        QCOMPARE(k.kit.attempt([] { return core::Result<int>(7); }), std::optional<int>(7));
        QVERIFY(k.kit.attempt([] { return core::Result<void>(); }));
        QCOMPARE(k.kit.attempt([] { return QStringLiteral("x"); }), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(k.prompt.shown().size(), 1);
    }

    void aFailureUnderneathBecomesOnePlainMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("logged");
        QTest::newRow("connection lost") << 0 << "Връзката с базата данни е прекъсната" << "server closed the connection";
        QTest::newRow("busy") << 1 << "заета от друго работно място" << "database is locked";
        QTest::newRow("other database failure") << 2 << "грешка при работа с базата данни" << "syntax error";
        QTest::newRow("anything else") << 3 << "неочаквана грешка" << "bad thing";
    }
    void aFailureUnderneathBecomesOnePlainMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        QFETCH(QString, logged);
        testing::TestKit k;
        Form form;
        bool after = false;
        // Each kind is thrown before after can be set, so the test also sees that nothing past the
        // throw runs.
        const bool went = k.kit.attempt([&] {
            switch (kind) {
            case 0: throw Lost();
            case 1: throw Busy();
            // The logged column holds only the start of this message, which is enough to find it
            // in the log.
            case 2: throw core::Failure(QStringLiteral("syntax error at \"selct\""));
            default: throw std::runtime_error("bad thing");
            }
            after = true;
        }, form.fields());
        QVERIFY(!went);
        QVERIFY(!after);
        QCOMPARE(k.prompt.shown().size(), 1);
        QCOMPARE(k.prompt.shown()[0].caption, QStringLiteral("Грешка"));
        // The screen shows a general message that names the kind of failure and the path of the
        // log, but not the detail.
        QVERIFY2(k.prompt.shown()[0].text.contains(says), qPrintable(k.prompt.shown()[0].text));
        QVERIFY(k.prompt.shown()[0].text.contains(k.log.path()));
        QVERIFY(!k.prompt.shown()[0].text.contains(logged)); // the detail is for the log only
        QVERIFY(k.logText().contains(logged));
        // Unlike a refusal, a failure moves no focus.
        QCOMPARE(QApplication::focusWidget(), form.other); // nothing moved
    }

    void aQuestionIsAskedAndTheCallRunsAgainWithTheAnswer()
    {
        const auto call = [](int *runs) {
            // The call counts its runs and asks the question keyed long until the answers hold
            // that key; then it returns 5.
            return [runs](const core::Answers &answers) -> core::Result<int> {
                ++*runs;
                if (!answers.contains(QStringLiteral("long")))
                    return core::DomainError{QStringLiteral("Продължаване?"), QStringLiteral("Съобщение"),
                                             QStringLiteral("name"), core::PromptIcon::Question,
                                             QStringLiteral("long")};
                return 5;
            };
        };
        {
            testing::TestKit k;
            Form form;
            core::Answers answers;
            int runs = 0;
            // Answering yes adds the key to answers and runs the call a second time.
            k.prompt.answerNext(true);
            QCOMPARE(k.kit.attemptAsking(answers, call(&runs), form.fields()), std::optional<int>(5));
            QCOMPARE(runs, 2);
            QCOMPARE(answers, core::Answers{QStringLiteral("long")});
            QCOMPARE(k.prompt.shown()[0].icon, core::PromptIcon::Question);
        }
        {
            testing::TestKit k;
            Form form;
            core::Answers answers;
            int runs = 0;
            // Answering no ends after one run, adds nothing to answers and moves the focus to the
            // field the question names.
            k.prompt.answerNext(false);
            QVERIFY(!k.kit.attemptAsking(answers, call(&runs), form.fields()));
            QCOMPARE(runs, 1);
            QVERIFY(answers.isEmpty());
            QCOMPARE(QApplication::focusWidget(), form.name);
        }
    }
};

VEDRINA_WIDGET_TEST_MAIN(CommonDialogsTest, MoneyEditTest, BoundaryTest)

#include "tst_common_ui.moc"
