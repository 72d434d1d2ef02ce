#include "store/Query.h"
#include "ShellDesk.h"
#include "TestMain.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// What must hold of a window at 1024×600: all of it on the screen, and every button that
// is not inside a scrolling form within the window.
QStringList misfits(const QWidget &window)
{
    QStringList found;
    const QRect screen(0, 0, 1024, 600);
    if (!screen.contains(window.frameGeometry()))
        found << QStringLiteral("%1 is %2×%3 at %4,%5")
                     .arg(window.objectName())
                     .arg(window.frameGeometry().width())
                     .arg(window.frameGeometry().height())
                     .arg(window.frameGeometry().x())
                     .arg(window.frameGeometry().y());
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(&window))
            continue;
        bool scrolls = false;
        for (const QWidget *w = button->parentWidget(); w && w != &window; w = w->parentWidget())
            scrolls = scrolls || qobject_cast<const QScrollArea *>(w);
        const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!scrolls && !window.rect().contains(at))
            found << window.objectName() + QStringLiteral(": ") + button->text() + QStringLiteral(" is cut off");
    }
    return found;
}

} // namespace

class SmallScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCommandsWindowFitsTheScreen()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 600));
        testing::OrdersDesk d;
        QVERIFY(d.company.save({QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                                QStringLiteral("София"), QStringLiteral("Иван"), QStringLiteral("Сервиз Ведрина"),
                                QStringLiteral("София"), QStringLiteral("02 123")})
                    .ok());
        d.settings.load();
        d.workstation.setPublishToInternet(true); // the web export's command shows
        // The supplier accounts open only when there is a supplier.
        store::Query(d.t.db(), QStringLiteral("insert into delivers (Name) values ('Доставчик')")).exec();
        // And the client debts when there is a client firm.
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Фирма')")).exec();
        // The invoice's header asks nothing when the workstation's VAT registration is
        // known and an invoice gives the next number.
        d.workstation.setDdsRegistration(true);
        store::Query(d.t.db(), QStringLiteral("insert into FactData (FactNo, EndSum) values ('0000000001', 0)")).exec();
        testing::ShellDesk program(d);
        shell::TsrMain &window = program.window;
        shell::CommandMap &map = program.map;
        window.buildCommands();
        window.showMaximized();

        QStringList problems;
        int windows = 0;
        for (const shell::Command &command : map.commands()) {
            // Those that open no window of the program's own (the restore asks first, and
            // opens the file dialog next).
            if (command.handler == u"mnExitClick" || command.handler == u"TBItem4Click"
                || command.handler == u"Action1Execute" || command.handler == u"mnRestoreClick")
                continue;
            d.k.dialogs.textAnswers = {QStringLiteral("100")}; // the first order's number
            d.k.dialogs.saveAnswer = d.folder.filePath(QStringLiteral("archive.srz")); // the archive's
            bool opened = false;
            QTimer::singleShot(0, [&] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    opened = true;
                    problems << misfits(*dialog);
                    dialog->done(QDialog::Rejected);
                }
            });
            QVERIFY2(map.run(command.handler), qPrintable(command.handler));
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top == &window || !top->isVisible())
                    continue;
                opened = true; // a window of its own, beside the main one (help)
                problems << misfits(*top);
                top->close();
            }
            QVERIFY2(opened, qPrintable(command.handler + QStringLiteral(" opened nothing")));
            ++windows;
        }
        QVERIFY(windows >= 7);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        problems = misfits(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

// The offscreen display is 1024×600, as on the smallest counter's netbook.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 600,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    return runTests<SmallScreenTest>(argc, argv);
}

#include "tst_small_screen.moc"
