/*
 * Builds the shared parts of the ledger screens: a read-only row grid, F2 and Ctrl+S shortcuts for
 * a save button, a period bar, three balance fields and a payment window. The period bar holds the
 * period itself, keeps its two dates in order and emits changed only when the period moves. The
 * payment window hands its form to a record callback, and on saving it closes only when that
 * callback succeeds.
 */
#include "finance/ui/LedgerWidgets.h"

#include "common/ui/Screen.h"
#include "common/ui/MoneyEdit.h"
#include "core/DateText.h"
#include "finance/LedgerModel.h"
#include "report/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace finance::ui {

void pressedBySaveKeys(QPushButton *button, QWidget *screen)
{
    button->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    // The shortcuts are owned by the screen, so they work wherever its focus is and are destroyed
    // with it. Each clicks the button, so the keys and the mouse run the same slot.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        QObject::connect(new QShortcut(keys, screen), &QShortcut::activated, button, &QPushButton::click);
}

QTableView *ledgerGrid(QAbstractItemModel *model, const char *name)
{
    auto *grid = new QTableView;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    // Rows are only shown and picked one at a time, and Tab leaves the grid instead of moving
    // between cells.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

PeriodBar::PeriodBar(const QDate &today, const Period &period, const char *fromName, const char *toName, QWidget *parent)
    : QWidget(parent)
    , m_today(today)
    , m_from(common::ui::dateField(fromName))
    , m_to(common::ui::dateField(toName))
{
    auto *from = new QLabel(QStringLiteral("&От:"));
    from->setBuddy(m_from);
    auto *to = new QLabel(QStringLiteral("&до:"));
    to->setBuddy(m_to);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(from);
    layout->addWidget(m_from);
    layout->addWidget(to);
    layout->addWidget(m_to);
    // m_period starts with no dates, so showing the given period fills both date fields and counts
    // as a move.
    show(period);
    // A typed date is not taken as it is. withFrom keeps the from-date no later than the to-date,
    // and withTo keeps the to-date between the from-date and the today given at construction.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate &day) { show(m_period.withFrom(day)); });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate &day) { show(m_period.withTo(day, m_today)); });
}

void PeriodBar::show(const Period &period)
{
    const bool moved = period != m_period;
    m_period = period;
    {
        // A date brought back into order is shown so at once.
        const QSignalBlocker a(m_from);
        const QSignalBlocker b(m_to);
        if (m_from->date() != period.from)
            m_from->setDate(period.from);
        if (m_to->date() != period.to)
            m_to->setDate(period.to);
    }
    // Take a to-date typed past today while the period already ends today: the field is set back,
    // and nothing is emitted.
    if (moved)
        Q_EMIT changed();
}

QString PeriodBar::printedLine() const
{
    return QStringLiteral("от ") + core::dateText(m_period.from) + QStringLiteral(" до ") + core::dateText(m_period.to);
}

BalanceFields::BalanceFields(QWidget *parent)
    : QWidget(parent)
{
    // Field i, for i from 0 to 2, stands for the currency of code i + 1, and the names follow that
    // order.
    static const char *const names[] = {"eBGN", "eUSD", "eEUR"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Наличност:")));
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new QLineEdit;
        m_fields[i]->setObjectName(QString::fromLatin1(names[i]));
        m_fields[i]->setReadOnly(true);
        // Read-only and out of the Tab order: these fields only show balances.
        m_fields[i]->setFocusPolicy(Qt::NoFocus);
        m_fields[i]->setAlignment(Qt::AlignRight);
        m_fields[i]->setMaximumWidth(120);
        layout->addWidget(m_fields[i]);
        layout->addWidget(new QLabel(store::currencySign(store::Currency(i + 1))));
    }
    layout->addStretch();
}

void BalanceFields::show(const Balances &balances)
{
    for (int i = 0; i < 3; ++i)
        m_fields[i]->setText(report::amountText(balances.of(store::Currency(i + 1))));
}

void BalanceFields::clear()
{
    // The fields are emptied, not set to 0.
    for (QLineEdit *field : m_fields)
        field->clear();
}

PaymentWindow::PaymentWindow(common::ui::ScreenKit &kit, const QString &title, const QStringList &kinds,
                             const QList<store::Currency> &currencies, const Names &names, Record record,
                             QWidget *parent)
    : Screen(kit, parent)
    , m_record(std::move(record))
    , m_kind(new QComboBox)
    , m_amount(new common::ui::MoneyEdit)
    , m_currency(new QComboBox)
    , m_ground(new QLineEdit)
{
    setObjectName(QString::fromLatin1(names.window));
    setWindowTitle(title);
    m_kind->setObjectName(QStringLiteral("PayType"));
    m_kind->addItems(kinds);
    m_amount->setObjectName(QString::fromLatin1(names.amount));
    m_currency->setObjectName(QStringLiteral("eVal"));
    // Each item shows the currency's sign and carries its code, which form() maps back.
    for (const store::Currency currency : currencies)
        m_currency->addItem(store::currencySign(currency), store::code(currency));
    // With a single currency the choice is fixed, so the combo is disabled.
    m_currency->setEnabled(currencies.size() > 1);
    m_ground->setObjectName(QString::fromLatin1(names.ground));
    m_ground->setMaxLength(255);
    setFields({{QStringLiteral("kind"), m_kind},
               {QStringLiteral("amount"), m_amount},
               {QStringLiteral("currency"), m_currency},
               {QStringLiteral("ground"), m_ground}});

    auto *rec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (F2)"));
    pressedBySaveKeys(rec, this);
    auto *cancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    connect(rec, &QPushButton::clicked, this, &PaymentWindow::btnRecClick);
    connect(cancel, &QPushButton::clicked, this, &PaymentWindow::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Вид:"), m_kind);
    form->addRow(QStringLiteral("&Сума:"), m_amount);
    form->addRow(QStringLiteral("&Валута:"), m_currency);
    form->addRow(QStringLiteral("&Основание:"), m_ground);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(rec);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_kind, m_amount);
    setTabOrder(m_amount, m_currency);
    setTabOrder(m_currency, m_ground);
    setTabOrder(m_ground, rec);
    setTabOrder(rec, cancel);
    setPreferredSize(QSize(420, 0));
    // The starting values count as saved input, so only later changes count as unsaved.
    markInputSaved();
    m_amount->setFocus();
}

PaymentForm PaymentWindow::form() const
{
    // An unknown code in the currency combo falls back to leva. The kind is passed as its index in
    // the list given, and the ground is passed untrimmed.
    return {m_kind->currentIndex(), m_amount->amount(),
            store::currencyFromCode(m_currency->currentData().toInt()).value_or(store::Currency::Leva), m_ground->text()};
}

void PaymentWindow::btnRecClick()
{
    core::Answers answers;
    // attemptAsking runs the record callback with the answers collected so far. Only when it
    // returns true is the input marked saved and the window accepted; otherwise the window stays
    // open with its input.
    if (attemptAsking(answers, [this](const core::Answers &a) { return m_record(form(), a); })) {
        markInputSaved();
        accept();
    }
}

} // namespace finance::ui
