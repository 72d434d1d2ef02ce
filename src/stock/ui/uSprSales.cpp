/*
 * Builds the sales report screen, which finds sales either by a goods receipt number alone or by
 * period, client and a search text matched in the column picked by five radio buttons. Show, or
 * Enter in the receipt or text field, turns the form from readForm into a filter through
 * SalesRegister::filter. showRows then fills SalesRegisterModel with that filter and remembers it
 * in m_shown. Cancel opens TfrmBackSale for the current row, passes its form to
 * SalesRegister::cancel and runs the remembered filter again. The grid's column layout is restored
 * on opening and stored by done().
 */
#include "stock/ui/uSprSales.h"

#include "common/ui/Screen.h"
#include "common/ui/uHelp.h"
#include "common/ui/uMess.h"
#include "core/Clock.h"
#include "report/ui/GridReport.h"
#include "stock/DeliveryReport.h"
#include "stock/Services.h"
#include "stock/ui/uBackSale.h"
#include "staff/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

// The model is parented to the screen; the other widgets get their parent from the layouts below.
TsrSprSales::TsrSprSales(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new SalesRegisterModel(services.salesRegister, this))
    , pFilt(new QFrame)
    , eSklad(new QLineEdit)
    , date1(common::ui::dateField("date1"))
    , date2(common::ui::dateField("date2"))
    , searchStr(new QLineEdit)
    , eClient(new QComboBox)
    , Button1(common::ui::commandButton("Button1", QStringLiteral("&Покажи")))
    , grid(new QTableView)
    , btnBack(common::ui::commandButton("btnBack", QStringLiteral("&Анулиране")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт")))
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("П&ечат")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("srSprSales"));
    setWindowTitle(QStringLiteral("Справка продажби"));
    setSizeGripEnabled(true);
    pFilt->setObjectName(QStringLiteral("pFilt"));
    pFilt->setFrameShape(QFrame::StyledPanel);
    eSklad->setObjectName(QStringLiteral("eSklad"));
    // Digits only as typed; a pasted text is checked when the report runs.
    eSklad->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eSklad));
    eSklad->setMinimumWidth(90);
    eSklad->setMaximumWidth(120);
    searchStr->setObjectName(QStringLiteral("searchStr"));
    eClient->setObjectName(QStringLiteral("eClient"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since cancelling works on the current row only.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    setFields({{QStringLiteral("searchStr"), searchStr}, {QStringLiteral("eSklad"), eSklad}});

    const QString captions[5] = {QStringLiteral("&1 Обозначение"), QStringLiteral("&2 Каталожен №"),
                                 QStringLiteral("&3 Каталози"), QStringLiteral("&4 Тип"), QStringLiteral("&5 Сериен №")};
    for (int i = 0; i < 5; ++i) {
        rb[i] = new QRadioButton(captions[i]);
        rb[i]->setObjectName(QStringLiteral("rb%1").arg(i + 1));
    }
    // The first column is the default search column.
    rb[0]->setChecked(true);

    const auto [from, to] = DeliveryReport::defaultPeriod(kit.clock.today());
    date1->setDate(from);
    date2->setDate(to);
    // Item data 0 stands for no client; each client after it carries its id. If reading the
    // clients fails, only this entry is left.
    eClient->addItem(QStringLiteral("--- без избор ---"), qint64(0));
    if (const auto all = attempt([&] { return services.salesRegister.clients(); }))
        for (const NamedEntry &c : *all)
            eClient->addItem(c.name, c.id);

    auto *filter = new QGridLayout(pFilt);
    const auto labelled = [&](int row, int column, const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        filter->addWidget(l, row, column);
        filter->addWidget(field, row, column + 1);
    };
    labelled(0, 0, QStringLiteral("&Разписка №:"), eSklad);
    labelled(0, 2, QStringLiteral("&От:"), date1);
    labelled(0, 4, QStringLiteral("&До:"), date2);
    labelled(0, 6, QStringLiteral("&Клиент:"), eClient);
    auto *textLabel = new QLabel(QStringLiteral("&Текст:"));
    textLabel->setBuddy(searchStr);
    filter->addWidget(textLabel, 1, 0);
    // The text field spans three columns, so the radio buttons start after it at column 4.
    filter->addWidget(searchStr, 1, 1, 1, 3);
    auto *columns = new QHBoxLayout;
    for (QRadioButton *r : rb)
        columns->addWidget(r);
    filter->addLayout(columns, 1, 4, 1, 4);
    // Show sits in column 8 across both filter rows; column 7 takes the spare width.
    filter->addWidget(Button1, 0, 8, 2, 1);
    filter->setColumnStretch(7, 1);

    auto *commands = new QHBoxLayout;
    commands->addWidget(btnBack);
    commands->addStretch();
    commands->addWidget(BitBtn3);
    commands->addWidget(BitBtn2);
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pFilt);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    // Typing a receipt number greys out every other criterion. Unlike the delivery screen, the
    // radio buttons start enabled here.
    connect(eSklad, &QLineEdit::textChanged, this, &TsrSprSales::receiptChanged);
    connect(eSklad, &QLineEdit::returnPressed, this, &TsrSprSales::Button1Click);
    connect(date1, &QDateEdit::dateChanged, this, &TsrSprSales::date1Change);
    connect(date2, &QDateEdit::dateChanged, this, &TsrSprSales::date2Change);
    connect(searchStr, &QLineEdit::returnPressed, this, &TsrSprSales::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TsrSprSales::Button1Click);
    connect(btnBack, &QPushButton::clicked, this, &TsrSprSales::btnBackClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TsrSprSales::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TsrSprSales::BitBtn3Click);
    connect(btnExit, &QPushButton::clicked, this, &TsrSprSales::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("СправкаПродажби"), this); });
    // Tab moves through the widgets in this list, each linked to the one after it.
    const QList<QWidget *> order{eSklad, date1, date2, eClient, searchStr, rb[0], rb[1], rb[2], rb[3], rb[4],
                                 Button1, grid, btnBack, BitBtn3, BitBtn2, btnExit};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The columns as the user left them last time.
    if (const auto kept = attempt([this] { return m_services.salesRegisterLayout(); }); kept && !kept->isEmpty())
        grid->horizontalHeader()->restoreState(*kept);
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TsrSprSales::done(int result)
{
    // Stores the grid's header state whichever way the screen closes, before the base class closes
    // it.
    attempt([this] { m_services.rememberSalesRegisterLayout(grid->horizontalHeader()->saveState()); });
    Screen::done(result);
}

void TsrSprSales::receiptChanged()
{
    // A receipt number is the only criterion while it is there.
    const bool byReceipt = !eSklad->text().isEmpty();
    // Clearing the receipt number gives every criterion back, the radio buttons included, whatever
    // the search text holds.
    for (QWidget *w : std::initializer_list<QWidget *>{date1, date2, searchStr, eClient})
        w->setEnabled(!byReceipt);
    for (QRadioButton *r : rb)
        r->setEnabled(!byReceipt);
}

void TsrSprSales::date1Change()
{
    // The same date rule as the delivery report; signals are blocked while both dates are set, so
    // neither handler is re-entered.
    const auto [from, to] = DeliveryReport::fromChanged(date1->date(), date2->date(), kit().clock.today());
    const QSignalBlocker a(date1), b(date2);
    date1->setDate(from);
    date2->setDate(to);
}

void TsrSprSales::date2Change()
{
    const auto [from, to] = DeliveryReport::toChanged(date1->date(), date2->date(), kit().clock.today());
    const QSignalBlocker a(date1), b(date2);
    date1->setDate(from);
    date2->setDate(to);
}

// Gathers the raw form only. Checking it, including a receipt number pasted past the validator, is
// left to SalesRegister::filter.
SalesRegisterForm TsrSprSales::readForm() const
{
    // At most one radio button is checked; with none, column 0 is used.
    int column = 0;
    for (int i = 0; i < 5; ++i)
        if (rb[i]->isChecked())
            column = i;
    return {eSklad->text(), date1->date(), date2->date(), searchStr->text(), ArticleSearchColumn(column),
            eClient->currentData().toLongLong()};
}

void TsrSprSales::Button1Click()
{
    // When the register rejects the form, attempt() yields no filter and the grid keeps its rows.
    const auto filter = attempt([this] { return SalesRegister::filter(readForm()); });
    if (!filter)
        return;
    // A text too short is said, and the report runs without it.
    if (filter->note)
        refuse(*filter->note);
    showRows(*filter);
}

void TsrSprSales::showRows(const SalesFilter &filter)
{
    common::TfmMess wait(QStringLiteral("Извличане на справка пo зададените данни ..."), this);
    wait.show();
    wait.repaint();
    // The whole screen is disabled while the rows are fetched, so nothing can be pressed during
    // the run; it is enabled again whatever the outcome.
    setEnabled(false);
    // Only a run that succeeds becomes the filter that Cancel repeats; after a failure, m_shown
    // keeps the last one that succeeded.
    if (attempt([&] { m_model->show(filter); }))
        m_shown = filter;
    wait.hide();
    setEnabled(true);
    // With rows, the first becomes current and the columns fit their contents.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
    }
    grid->setFocus();
}

void TsrSprSales::btnBackClick()
{
    const QModelIndex current = grid->currentIndex();
    // Needs a current row and a filter that has run at least once, since the grid is refreshed
    // with that filter afterwards.
    if (!current.isValid() || !m_shown)
        return;
    // The row is held by value, so the dialog and the cancel work on it as it was when chosen.
    const SaleRow row = m_model->rowAt(current.row());
    TfrmBackSale dialog(row, kit(), this);
    // Nothing changes unless the dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto &clock = kit().clock;
    // The cancel is stamped with today's date, the time of day and the signed-in clerk's id.
    const auto done = attempt([&] {
        return m_services.salesRegister.cancel(row, dialog.form(), clock.today(), clock.timeOfDay(),
                                               kit().session.clerkId);
    });
    // The register can report that the serial number coming back is already in stock; the user is
    // told, and the grid is refreshed all the same.
    if (done && done->serialAlreadyInStock)
        refuse({QStringLiteral("Такъв сериен номер съществува!"), QStringLiteral("Грешка")});
    // Shown again either way: a row changed elsewhere shows as it is now.
    showRows(*m_shown);
}

void TsrSprSales::BitBtn2Click()
{
    if (m_model->rowCount() == 0)
        return;
    // An empty result is not exported; the workbook takes the export name shared with the delivery
    // screen.
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::DeliveriesAndSales); });
}

void TsrSprSales::BitBtn3Click()
{
    if (m_model->rowCount() == 0)
        return;
    report::PageHeader header;
    // Unlike the delivery report, the header carries only the title and no period.
    header.centre = {{QStringLiteral("Справка продажби"), report::PageHeader::titleFont()}};
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

} // namespace stock
