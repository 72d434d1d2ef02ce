/*
 * Searches protocol rows and groups unnumbered ones into a new numbered protocol. The filter row
 * builds a ProtocolRequest: a typed number overrides every other field; otherwise the kind, the
 * client and, for the numbered-and-unnumbered kind, a date range apply. Activating an unnumbered
 * grid row gathers it into the side panel, and btnRecClick has m_protocols number the gathered
 * ids, searches for the new number and prints that protocol. A numbered row's protocol can be
 * printed again, and the result list can be printed or exported.
 */
#include "desk/ui/uProt.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "desk/ProtocolModel.h"
#include "desk/Services.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace desk {

namespace {
// Top margins handed to GridReport: the smaller one for the plain list, the larger one for a
// protocol page, whose heading has five lines.
constexpr double kListTopMargin = 14;     // millimetres
constexpr double kProtocolTopMargin = 30; // millimetres
} // namespace

TfrmProt::TfrmProt(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_protocols(services.protocols)
    , m_model(new ProtocolModel(this))
    , searchStr(common::ui::named(new QLineEdit, "searchStr"))
    , eProt(common::ui::named(new QComboBox, "eProt"))
    , eClient(common::ui::named(new QComboBox, "eClient"))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , Button1(common::ui::commandButton("Button1", QStringLiteral("&Търси")))
    , grid(common::ui::named(new QTableView, "grid"))
    , pnNo(common::ui::named(new QLabel(QStringLiteral("Няма намерени данни по зададените критерии")), "pnNo"))
    , panExt(common::ui::named(new QFrame, "panExt"))
    , mData(common::ui::named(new QListWidget, "mData"))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Номерирай")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("Откажи")))
    , mnPrnt(common::ui::commandButton("mnPrnt", QStringLiteral("Печат п&ротокол")))
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("П&ечат")))
    , Button3(common::ui::commandButton("Button3", QStringLiteral("&Експорт")))
    , BitBtn4(common::ui::commandButton("BitBtn4", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmProt"));
    setWindowTitle(QStringLiteral("Протоколи"));
    setSizeGripEnabled(true);
    // Digits only, typed or pasted.
    searchStr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), searchStr));
    // Index 0 means unnumbered only and index 1 both; request and filterChanged rely on this
    // order.
    eProt->addItems({QStringLiteral("Неномерирани"), QStringLiteral("Номерирани и неномерирани")});
    // The first entry carries id 0, which request treats as no client filter.
    eClient->addItem(QStringLiteral("--- без избор ---"), qint64(0));
    // When loading the clients fails, the list holds only the no-choice entry.
    if (const auto clients = attempt([this] { return m_protocols.clients(); }))
        m_clients = *clients;
    for (const ProtocolClient &c : m_clients)
        eClient->addItem(c.name, c.id);
    const QDate today = kit.clock.today();
    date1->setMaximumDate(today);
    date2->setMaximumDate(today);
    // The range starts on the first of this month, or of the previous month when today is the 1st:
    // on 15 March it starts on 1 March, on 1 March it starts on 1 February.
    date1->setDay(today.day() == 1 ? today.addMonths(-1) : QDate(today.year(), today.month(), 1));
    date2->setDay(today);

    auto *filter = new QGridLayout;
    const auto caption = [](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text);
        label->setBuddy(buddy);
        return label;
    };
    filter->addWidget(caption(QStringLiteral("Протокол &№:"), searchStr), 0, 0);
    filter->addWidget(searchStr, 0, 1);
    filter->addWidget(caption(QStringLiteral("&Вид:"), eProt), 1, 0);
    filter->addWidget(eProt, 1, 1);
    filter->addWidget(caption(QStringLiteral("&Клиент:"), eClient), 0, 2);
    filter->addWidget(eClient, 0, 3);
    filter->addWidget(caption(QStringLiteral("О&т дата:"), date1), 0, 4);
    filter->addWidget(date1, 0, 5);
    filter->addWidget(caption(QStringLiteral("&До дата:"), date2), 1, 4);
    filter->addWidget(date2, 1, 5);
    filter->addWidget(Button1, 0, 6, 2, 1);
    filter->setColumnStretch(3, 1);
    eClient->setMinimumContentsLength(20);

    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);

    // The notice is a child of the screen but in no layout, so Button1Click can place it over the
    // grid.
    pnNo->setParent(this);
    pnNo->setFrameShape(QFrame::Box);
    pnNo->setAutoFillBackground(true);
    pnNo->setMargin(12);
    pnNo->hide();
    panExt->setFrameShape(QFrame::StyledPanel);
    auto *gathering = new QVBoxLayout(panExt);
    gathering->addWidget(new QLabel(QStringLiteral("<b>Нов протокол</b>")));
    gathering->addWidget(mData, 1);
    auto *gatheringButtons = new QHBoxLayout;
    gatheringButtons->addWidget(btnRec);
    gatheringButtons->addWidget(btnCancel);
    gathering->addLayout(gatheringButtons);
    panExt->setMaximumWidth(300);
    panExt->hide();
    auto *middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    middle->addWidget(panExt);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Enter: добавяне към протокол")));
    buttons->addStretch();
    buttons->addWidget(mnPrnt);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(Button3);
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(filter);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    setTabOrder(eProt, searchStr);
    setTabOrder(searchStr, eClient);
    setTabOrder(eClient, date1);
    setTabOrder(date1, date2);
    setTabOrder(date2, Button1);
    setTabOrder(Button1, grid);

    // Only the number text and the kind change which filters are enabled; the client choice does
    // not.
    connect(searchStr, &QLineEdit::textChanged, this, &TfrmProt::filterChanged);
    connect(eProt, &QComboBox::currentIndexChanged, this, &TfrmProt::filterChanged);
    // Both handlers keep the range in order: a start moved past the end pulls the end forward, an
    // end moved before the start pulls the start back; an empty date changes nothing.
    connect(date1, &QDateEdit::dateChanged, this, [this] {
        if (date1->day().isValid() && date2->day().isValid() && date2->day() < date1->day())
            date2->setDay(date1->day());
    });
    connect(date2, &QDateEdit::dateChanged, this, [this] {
        if (date1->day().isValid() && date2->day().isValid() && date1->day() > date2->day())
            date1->setDay(date2->day());
    });
    connect(Button1, &QPushButton::clicked, this, &TfrmProt::Button1Click);
    connect(searchStr, &QLineEdit::returnPressed, this, &TfrmProt::Button1Click);
    // Activating a row, by Enter or double-click, gathers it into the new protocol.
    connect(grid, &QTableView::activated, this, &TfrmProt::btnDeffClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmProt::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProt::btnCancelClick);
    connect(mnPrnt, &QPushButton::clicked, this, &TfrmProt::mnPrntClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmProt::BitBtn3Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmProt::Button3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmProt::reject);
    // Applies the initial state: with kind 0 the dates start disabled.
    filterChanged();
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TfrmProt::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    eProt->setFocus();
}

ProtocolRequest TfrmProt::request() const
{
    ProtocolRequest r;
    bool isNumber = false;
    // Empty text fails to parse; any parsed number, 0 included, makes a search by number alone, so
    // "123" yields a request holding only number 123.
    const qint64 number = searchStr->text().toLongLong(&isNumber);
    if (isNumber) {
        r.number = number;
        return r;
    }
    r.unnumberedOnly = eProt->currentIndex() == 0;
    if (const qint64 client = eClient->currentData().toLongLong(); client > 0)
        r.clientId = client;
    // Dates bound the search only for the both-kinds choice; unnumbered rows are searched
    // regardless of date.
    if (!r.unnumberedOnly) {
        r.from = date1->day();
        r.until = date2->day();
    }
    return r;
}

void TfrmProt::filterChanged()
{
    // Any text in the number field disables the other filters, matching the precedence in request.
    const bool byNumber = !searchStr->text().isEmpty();
    eProt->setEnabled(!byNumber);
    eClient->setEnabled(!byNumber);
    date1->setEnabled(!byNumber && eProt->currentIndex() == 1);
    date2->setEnabled(!byNumber && eProt->currentIndex() == 1);
}

void TfrmProt::Button1Click()
{
    const ProtocolRequest asked = request();
    const auto rows = attempt([&] { return m_protocols.search(asked); });
    if (!rows)
        return;
    m_model->setRows(*rows);
    grid->resizeColumnsToContents();
    if (m_model->rowCount() == 0) {
        // A short notice over the grid, gone by itself.
        pnNo->adjustSize();
        // The grid's geometry and the notice are both in this screen's coordinates, so this
        // centres the notice on the grid.
        pnNo->move(grid->geometry().center() - pnNo->rect().center());
        pnNo->show();
        pnNo->raise();
        // The notice hides after two seconds; focus goes to the kind choice, or to the number
        // field when a number search has disabled the kind.
        QTimer::singleShot(2000, pnNo, &QWidget::hide);
        (eProt->isEnabled() ? static_cast<QWidget *>(eProt) : searchStr)->setFocus();
        return;
    }
    grid->setCurrentIndex(m_model->index(0, 0));
    grid->setFocus();
}

void TfrmProt::btnDeffClick()
{
    const ProtocolRow *row = m_model->rowAt(grid->currentIndex().row());
    // Only unnumbered rows (number 0) can be gathered.
    if (!row || row->number != 0)
        return;
    // The first gathered row opens the panel and fixes the client for the whole protocol.
    if (panExt->isHidden()) {
        m_gatheringClient = row->clientId;
        m_gathered.clear();
        mData->clear();
        panExt->show();
    }
    // Only the client's rows, each order once.
    if (row->clientId != m_gatheringClient || m_gathered.contains(row->id))
        return;
    // A row whose order already has a gathered row is skipped: with rows 5 and 6 both of order
    // 1200, gathering row 5 makes row 6 ignored.
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (const ProtocolRow *other = m_model->rowAt(i);
            other->order == row->order && m_gathered.contains(other->id))
            return;
    m_gathered.append(row->id);
    mData->addItem(QString::number(row->order) + QStringLiteral(" - ") + row->device);
}

void TfrmProt::btnRecClick()
{
    // The panel is cleared whatever the outcome; when numbering fails nothing further happens.
    const auto number = attempt([&] { return m_protocols.number(m_gathered); });
    btnCancelClick();
    if (!number)
        return;
    // Setting the number text disables the other filters through filterChanged, so the search
    // lists just the new protocol before it is printed.
    searchStr->setText(QString::number(*number));
    Button1Click();
    printProtocol(*number);
}

void TfrmProt::btnCancelClick()
{
    m_gathered.clear();
    mData->clear();
    panExt->hide();
    grid->setFocus();
}

void TfrmProt::mnPrntClick()
{
    const ProtocolRow *row = m_model->rowAt(grid->currentIndex().row());
    // Only numbered rows have a protocol to print.
    if (row && row->number > 0)
        printProtocol(row->number);
}

void TfrmProt::printProtocol(qint64 number)
{
    const auto heading = attempt([&] { return m_protocols.heading(number); });
    // heading is empty when the lookup failed and holds an empty value when the number has no
    // heading; either prints nothing.
    if (!heading || !*heading)
        return;
    report::PageHeader header;
    const QFont text = report::PageHeader::textFont();
    header.centre.append({(*heading)->title, report::PageHeader::titleFont()});
    // The centre carries the title and four blank lines; the left column two blanks, the issuer,
    // the client and one more blank.
    for (int i = 0; i < 4; ++i)
        header.centre.append({QStringLiteral(" "), text});
    header.left = {{QStringLiteral(" "), text}, {QStringLiteral(" "), text}, {(*heading)->issuer, text},
                   {(*heading)->client, text}, {QStringLiteral(" "), text}};
    // The client and the number stand in the heading: the grid leaves them out.
    grid->setColumnHidden(ProtocolModel::ClientColumn, true);
    grid->setColumnHidden(ProtocolModel::NumberColumn, true);
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header,
                    .footer = kit().print.footer(),
                    .topMargin = kProtocolTopMargin,
                    .orientation = QPageLayout::Landscape});
    });
    // Both columns are shown again once the print call has returned.
    grid->setColumnHidden(ProtocolModel::ClientColumn, false);
    grid->setColumnHidden(ProtocolModel::NumberColumn, false);
}

void TfrmProt::BitBtn3Click()
{
    // Prints the grid as shown, under a fixed title and with the smaller list margin.
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = report::PageHeader::titled(QStringLiteral("Справка протоколи")),
                    .footer = kit().print.footer(),
                    .topMargin = kListTopMargin,
                    .orientation = QPageLayout::Landscape});
    });
}

void TfrmProt::Button3Click()
{
    // Export is skipped when the grid has no rows.
    if (m_model->rowCount() == 0)
        return;
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::Protocols); });
}

} // namespace desk
