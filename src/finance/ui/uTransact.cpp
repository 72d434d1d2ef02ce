/*
 * The supplier and client account screens share one implementation. Each public constructor picks
 * an AccountBook from Services and a set of texts, then delegates to the protected constructor.
 * The combo lists the book's parties, each with its id as item data. A change of party or period
 * only enables Refresh, and btnRefreshClick reloads the rows and balances for the selected id. A
 * new transaction goes through a PaymentWindow whose callback records into the book, and the last
 * loaded balances appear in the printed header.
 */
#include "finance/ui/uTransact.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "finance/Services.h"
#include "finance/ui/LedgerWidgets.h"
#include "report/Grid.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

// Suppliers' screen: the suppliers book with its own object name, title, party label and export
// name.
TsrTransact::TsrTransact(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent)
    : TsrTransact(services.suppliers,
                  {"srTransact", QStringLiteral("Финансови операции с доставчици"), QStringLiteral("Д&оставчик:"),
                   QStringLiteral("Транзакция с "), report::ExportName::SupplierTransactions},
                  kit, severalCurrencies, parent)
{
}

// Clients' screen: the same base over the clients book, with the same transaction-title prefix as
// the suppliers' screen.
TsrClientsDebt::TsrClientsDebt(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent)
    : TsrTransact(services.clients,
                  {"srClientsDebt", QStringLiteral("Задължения на клиенти"), QStringLiteral("Кл&иент:"),
                   QStringLiteral("Транзакция с "), report::ExportName::ClientDebts},
                  kit, severalCurrencies, parent)
{
}

TsrTransact::TsrTransact(AccountBook &book, const Texts &texts, common::ui::ScreenKit &kit, bool severalCurrencies,
                         QWidget *parent)
    : Screen(kit, parent)
    , m_book(book)
    , m_texts(texts)
    , m_severalCurrencies(severalCurrencies)
    , m_model(new LedgerModel(book.columns(), this))
    , m_party(new QComboBox)
    , m_period(new ui::PeriodBar(kit.clock.today(), Period::thisMonth(kit.clock.today()), "date1", "date2"))
    , m_refresh(common::ui::commandButton("btnRefresh", QStringLiteral("&Покажи")))
    , m_grid(ui::ledgerGrid(m_model, "payDost"))
    , m_balanceFields(new ui::BalanceFields)
{
    setObjectName(QString::fromLatin1(texts.objectName));
    setWindowTitle(texts.title);
    setSizeGripEnabled(true);
    m_party->setObjectName(QStringLiteral("cmbDost"));
    m_party->setMinimumContentsLength(24);
    // If loading the parties fails, the combo stays empty, so btnTransactClick does nothing and
    // party() yields 0.
    if (const auto parties = attempt([this] { return m_book.parties(); }))
        for (const Party &p : *parties)
            m_party->addItem(p.name, p.id);

    auto *transact = common::ui::commandButton("btnTransact", QStringLiteral("&Нова транзакция"));
    auto *print = common::ui::commandButton("btnPrn", QStringLiteral("П&ечат"));
    auto *exportXlsx = common::ui::commandButton("TBItem1", QStringLiteral("&Експорт"));
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    // Refresh is enabled only by a change of party or period, and a successful load turns it off
    // again.
    m_refresh->setEnabled(false);
    connect(m_party, &QComboBox::currentIndexChanged, this, &TsrTransact::cmbDostChange);
    connect(m_period, &ui::PeriodBar::changed, this, [this] {
        m_refresh->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(m_refresh, &QPushButton::clicked, this, &TsrTransact::btnRefreshClick);
    connect(transact, &QPushButton::clicked, this, &TsrTransact::btnTransactClick);
    connect(print, &QPushButton::clicked, this, &TsrTransact::btnPrnClick);
    connect(exportXlsx, &QPushButton::clicked, this, &TsrTransact::TBItem1Click);
    connect(exit, &QPushButton::clicked, this, &TsrTransact::reject);

    auto *supplier = new QLabel(texts.partyLabel);
    supplier->setBuddy(m_party);
    auto *top = new QHBoxLayout;
    top->addWidget(supplier);
    top->addWidget(m_party);
    top->addWidget(m_period);
    top->addWidget(m_refresh);
    top->addStretch();
    top->addWidget(transact);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exportXlsx);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_balanceFields);
    layout->addLayout(buttons);
    setPreferredSize(QSize(960, 560));

    setTabOrder(m_party, m_period->fromEdit());
    // Fills the grid and balances for the first party in the list and the current month.
    btnRefreshClick();
    markInputSaved();
    m_party->setFocus();
}

qint64 TsrTransact::party() const
{
    // An empty combo gives an invalid QVariant here, which converts to 0.
    return m_party->currentData().toLongLong();
}

void TsrTransact::cmbDostChange()
{
    m_refresh->setEnabled(true);
    markInputSaved(); // nor is the supplier looked at
}

void TsrTransact::btnRefreshClick()
{
    const qint64 id = party();
    // Rows and balances load in one attempt; the balance fields, the Refresh state and the
    // selection change only when the whole attempt succeeds.
    const bool done = attempt([&] {
        m_model->load(m_book.reader(id, m_period->period()));
        // Kept in a member because btnPrnClick prints the balances from the last load.
        m_balances = m_book.balances(id);
    });
    if (done) {
        m_balanceFields->show(m_balances);
        m_refresh->setEnabled(false);
        m_grid->resizeColumnsToContents();
        if (m_model->rowCount() > 0)
            m_grid->selectRow(0);
    }
    markInputSaved();
}

void TsrTransact::btnTransactClick()
{
    // With no party listed there is no one to record a transaction for.
    if (m_party->count() == 0)
        return;
    // The callback captures the book and the id taken now, so the record goes to the party named
    // in the window's title.
    AccountBook &book = m_book;
    const qint64 id = party();
    ui::PaymentWindow entry(kit(), m_texts.transactionTitle + m_party->currentText(), m_book.ledger().kinds,
                            store::offeredCurrencies(!m_severalCurrencies), {"pPay", "eSuma", "eNote"},
                            [&book, id](const ui::PaymentForm &f, const core::Answers &answers) {
                                return book.record({id, f.kind, f.amount, f.currency, f.ground}, answers);
                            },
                            this);
    // Only an accepted entry can have changed the account, so only then are the rows and balances
    // reloaded.
    if (entry.exec() == QDialog::Accepted)
        btnRefreshClick();
    m_party->setFocus();
}

void TsrTransact::btnPrnClick()
{
    // Formats one currency's amount from the last loaded balances, right-aligned to at least eight
    // characters, followed by its sign and separator.
    const auto balance = [this](store::Currency currency, const QString &sign) {
        return QStringLiteral("%1").arg(report::amountText(m_balances.of(currency)), 8) + sign;
    };
    report::PageHeader header;
    // Four centred header lines: the party in title font, a blank spacer, the amounts owed in
    // leva, USD and EUR whatever severalCurrencies is, and the period's range.
    header.centre = {{m_party->currentText(), report::PageHeader::titleFont()},
                     {QStringLiteral(" "), report::PageHeader::textFont()},
                     {QStringLiteral("Задължения:") + balance(store::Currency::Leva, QStringLiteral(" лв.; "))
                          + balance(store::Currency::Usd, QStringLiteral(" USD; "))
                          + balance(store::Currency::Eur, QStringLiteral(" EUR; ")),
                      report::PageHeader::textFont()},
                     {QStringLiteral("Финансови операции за периода ") + core::dateText(m_period->period().from)
                          + u'-' + core::dateText(m_period->period().to),
                      report::PageHeader::textFont()}};
    attempt([&] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).print({.header = header, .footer = kit().print.footer()});
    });
}

void TsrTransact::TBItem1Click()
{
    attempt([this] {
        // Uses the export name from the texts, which differs between the suppliers' and clients'
        // screens.
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(m_texts.exportName);
    });
}

} // namespace finance
