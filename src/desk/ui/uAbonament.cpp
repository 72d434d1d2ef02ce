/*
 * Shows the subscription contracts on one screen: the contracts grid, the visits of the selected
 * contract below it, and an instalments panel that can be toggled. reshow() reloads the contracts
 * and selects one again by its number. showContract() loads that contract's visits and instalments
 * and sets which commands are enabled, and showVisitState() then decides whether the selected
 * visit can be reported. Every command acts on the current contract row, calls the contract
 * services through attempt() or attemptAsking(), and refreshes the rows it may have changed.
 */
#include "desk/ui/uAbonament.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"
#include "desk/ui/uVisit.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

using common::ui::named;

namespace {

QTableView *gridOf(QStandardItemModel *model, const char *name)
{
    // Read-only, with one whole row selected at a time, so currentIndex().row() names the
    // contract, visit or instalment the commands act on.
    auto *grid = named(new QTableView, name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QString frequencyText(VisitFrequency f)
{
    switch (f) {
    case VisitFrequency::Weekly: return QStringLiteral("Седмично");
    case VisitFrequency::Monthly: return QStringLiteral("Месечно");
    case VisitFrequency::Typed: return QStringLiteral("По дати");
    }
    return {};
}

QStandardItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// Amounts are shown with a comma as the decimal sign.
QString moneyText(core::Money m) { return m.toString(u','); }

} // namespace

TfrmAbonament::TfrmAbonament(Services &services, common::ui::ScreenKit &kit, TfrmNewDog::OpenFirms openFirms,
                             QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_openFirms(std::move(openFirms))
    , cmbSpr(named(new QComboBox, "cmbSpr"))
    , btnSpr(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , mnNewDog(common::ui::commandButton("mnNewDog", QStringLiteral("&Нов договор")))
    , mnChange(common::ui::commandButton("mnChange", QStringLiteral("П&ромяна")))
    , mnClose(common::ui::commandButton("mnClose", QStringLiteral("&Анулиране")))
    , mnVisit(common::ui::commandButton("mnVisit", QStringLiteral("&Отчет посещение")))
    , mnPay(common::ui::commandButton("mnPay", QStringLiteral("Пла&щания")))
    , btnPay(common::ui::commandButton("btnPay", QStringLiteral("Плати &вноска")))
    , mnPrnGrid(common::ui::commandButton("mnPrnGrid", QStringLiteral("П&ечат договори")))
    , mnPrnDates(common::ui::commandButton("mnPrnDates", QStringLiteral("Печат посе&щения")))
    , m_contractRows(new QStandardItemModel(this))
    , m_visitRows(new QStandardItemModel(this))
    , m_payRows(new QStandardItemModel(this))
    , gridDog(gridOf(m_contractRows, "gridDog"))
    , gridDates(gridOf(m_visitRows, "gridDates"))
    , gridPay(gridOf(m_payRows, "gridPay"))
    , pnPay(named(new QGroupBox, "pnPay"))
{
    setObjectName(QStringLiteral("frmAbonament"));
    setWindowTitle(QStringLiteral("Абонаментни договори"));
    setSizeGripEnabled(true);
    cmbSpr->addItems({QStringLiteral("Текущи договори"), QStringLiteral("Всички договори")});
    m_contractRows->setHorizontalHeaderLabels({QStringLiteral("Договор №"), QStringLiteral("Дата"), QStringLiteral("Клиент"),
                                               QStringLiteral("Уреди"), QStringLiteral("Посещения"),
                                               QStringLiteral("Краен срок"), QStringLiteral("Такса")});
    m_visitRows->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Отчетено"), QStringLiteral("Техник"),
                                            QStringLiteral("Дата на отчет"), QStringLiteral("Бележка")});
    m_payRows->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Сума"), QStringLiteral("Платено")});
    auto *exit = common::ui::commandButton("BitBtn3", QStringLiteral("Изхо&д"));

    auto *payLayout = new QVBoxLayout(pnPay);
    payLayout->addWidget(gridPay, 1);
    payLayout->addWidget(btnPay);
    // The payments panel starts hidden; mnPayClick() toggles it.
    pnPay->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(cmbSpr);
    top->addWidget(btnSpr);
    top->addStretch();
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {mnNewDog, mnChange, mnClose, mnVisit, mnPay})
        commands->addWidget(b);
    commands->addStretch();
    auto *lower = new QHBoxLayout;
    lower->addWidget(gridDates, 3);
    lower->addWidget(pnPay, 2);
    auto *lowerWidget = new QWidget;
    lowerWidget->setLayout(lower);
    lower->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(gridDog);
    split->addWidget(lowerWidget);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mnPrnGrid);
    buttons->addWidget(mnPrnDates);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(commands);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(950, 700));

    QWidget *previous = cmbSpr;
    // Sets the tab order by chaining each widget after the one before it, starting from the list
    // choice.
    for (QWidget *w : {static_cast<QWidget *>(btnSpr), static_cast<QWidget *>(mnNewDog), static_cast<QWidget *>(mnChange),
                       static_cast<QWidget *>(mnClose), static_cast<QWidget *>(mnVisit), static_cast<QWidget *>(mnPay),
                       static_cast<QWidget *>(gridDog), static_cast<QWidget *>(gridDates),
                       static_cast<QWidget *>(gridPay), static_cast<QWidget *>(btnPay),
                       static_cast<QWidget *>(mnPrnGrid), static_cast<QWidget *>(mnPrnDates),
                       static_cast<QWidget *>(exit)}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // Changing the list choice only enables Show; the grid reloads when Show is pressed.
    connect(cmbSpr, &QComboBox::currentIndexChanged, this, [this] { btnSpr->setEnabled(true); });
    connect(btnSpr, &QPushButton::clicked, this, &TfrmAbonament::btnSprClick);
    connect(mnNewDog, &QPushButton::clicked, this, &TfrmAbonament::mnNewDogClick);
    connect(mnChange, &QPushButton::clicked, this, &TfrmAbonament::mnChangeClick);
    connect(mnClose, &QPushButton::clicked, this, &TfrmAbonament::mnCloseClick);
    connect(mnVisit, &QPushButton::clicked, this, &TfrmAbonament::mnVisitClick);
    connect(mnPay, &QPushButton::clicked, this, &TfrmAbonament::mnPayClick);
    connect(btnPay, &QPushButton::clicked, this, &TfrmAbonament::btnPayClick);
    connect(mnPrnGrid, &QPushButton::clicked, this, &TfrmAbonament::mnPrnGridClick);
    connect(mnPrnDates, &QPushButton::clicked, this, &TfrmAbonament::mnPrnDatesClick);
    connect(exit, &QPushButton::clicked, this, &TfrmAbonament::reject);
    // Moving to another contract reloads its visits and instalments and updates the enabled
    // commands.
    connect(gridDog->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmAbonament::showContract);
    connect(gridDates->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmAbonament::showVisitState);
    // Double-clicks call the same handlers, which check the buttons' enabled state themselves.
    connect(gridDates, &QTableView::doubleClicked, this, &TfrmAbonament::mnVisitClick);
    connect(gridPay, &QTableView::doubleClicked, this, &TfrmAbonament::btnPayClick);
    cmbSpr->setCurrentIndex(0);
    // Loads the current contracts at once; btnSprClick() also disables Show until the choice
    // changes again.
    btnSprClick();
    markInputSaved();
}

void TfrmAbonament::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Focus goes to the contracts grid when the screen is shown, so the keys move through the
    // contracts.
    gridDog->setFocus();
}

std::optional<Contract> TfrmAbonament::currentContract() const
{
    const int row = gridDog->currentIndex().row();
    // No contract when nothing is selected (row -1) or the row is past the loaded list.
    if (row < 0 || row >= m_contracts.size())
        return std::nullopt;
    return m_contracts.at(row);
}

void TfrmAbonament::reshow(qint64 number)
{
    // Index 0 of the list choice means the current contracts only; index 1 means all of them.
    const bool currentOnly = cmbSpr->currentIndex() == 0;
    const auto contracts = attempt([&] { return m_services.contracts.list(currentOnly); });
    // A failed load returns before any row is touched, so the previous list stays shown.
    if (!contracts)
        return;
    m_contracts = *contracts;
    m_contractRows->removeRows(0, m_contractRows->rowCount());
    // Selects the row of the given number when it is listed, otherwise the first row, and none
    // when the list is empty.
    int select = m_contracts.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_contracts.size(); ++i) {
        const Contract &c = m_contracts.at(i);
        m_contractRows->appendRow({cell(QString::number(c.number), Qt::AlignRight), cell(core::dateText(c.signedOn)),
                                   cell(c.client), cell(c.devices), cell(frequencyText(c.frequency)),
                                   cell(core::dateText(c.end)), cell(moneyText(c.fee), Qt::AlignRight)});
        if (c.number == number)
            select = i;
    }
    gridDog->resizeColumnsToContents();
    if (select >= 0)
        gridDog->setCurrentIndex(m_contractRows->index(select, 0));
    // Called directly so the lower grids and commands refresh even when the selection signal does
    // not fire, as with an empty list.
    showContract();
}

void TfrmAbonament::btnSprClick()
{
    const auto shown = currentContract();
    // The contract that was shown stays selected after the reload if it is still listed; 0 is
    // passed when none was selected.
    reshow(shown ? shown->number : 0);
    btnSpr->setEnabled(false);
}

void TfrmAbonament::showContract()
{
    const auto c = currentContract();
    // Cleared first so a failed load shows empty grids rather than rows of the previously selected
    // contract.
    m_visits.clear();
    m_instalments.clear();
    if (c) {
        if (const auto visits = attempt([&] { return m_services.contracts.visits(c->number); }))
            m_visits = *visits;
        if (const auto instalments = attempt([&] { return m_services.contracts.instalments(c->number); }))
            m_instalments = *instalments;
    }
    m_visitRows->removeRows(0, m_visitRows->rowCount());
    for (const Visit &v : m_visits)
        m_visitRows->appendRow({cell(core::dateText(v.day)), cell(v.done ? QStringLiteral("Да") : QStringLiteral("Не")),
                                cell(v.technician), cell(v.done ? v.recorded : QString()), cell(v.notes)});
    m_payRows->removeRows(0, m_payRows->rowCount());
    for (const Instalment &i : m_instalments)
        m_payRows->appendRow({cell(core::dateText(i.day)), cell(moneyText(i.amount), Qt::AlignRight),
                              cell(i.paid ? QStringLiteral("Да") : QStringLiteral("Не"))});
    gridDates->resizeColumnsToContents();
    gridPay->resizeColumnsToContents();
    pnPay->setTitle(c ? QStringLiteral("Плащания по договор ") + QString::number(c->number) + QStringLiteral(" - ")
                            + c->client
                      : QString());
    // Change and annul are offered only while the contract ends after today; a contract ending
    // today counts as over.
    const bool running = c && c->end > kit().clock.today();
    mnChange->setEnabled(running);
    mnClose->setEnabled(running);
    mnPay->setEnabled(bool(c));
    btnPay->setEnabled(bool(c));
    showVisitState();
}

void TfrmAbonament::showVisitState()
{
    const int row = gridDates->currentIndex().row();
    // A visit can be reported only when it is not done and falls no more than seven days after
    // today; overdue visits qualify too. For example, with today on the 10th, a visit on the 17th
    // qualifies and one on the 18th does not.
    const bool open = row >= 0 && row < m_visits.size() && !m_visits.at(row).done
                      && m_visits.at(row).day <= kit().clock.today().addDays(7);
    mnVisit->setEnabled(open);
}

void TfrmAbonament::mnNewDogClick()
{
    TfrmNewDog dialog(m_services, kit(), std::nullopt, m_openFirms, this);
    if (dialog.exec() == QDialog::Accepted)
        reshow(dialog.form().number.toLongLong());
}

void TfrmAbonament::mnChangeClick()
{
    const auto c = currentContract();
    if (!c || !mnChange->isEnabled())
        return;
    const auto form = attempt([&] { return m_services.contracts.changeForm(c->number); });
    if (!form)
        return;
    TfrmNewDog dialog(m_services, kit(), std::pair{c->number, *form}, m_openFirms, this);
    dialog.exec();
    // Reloads whatever the dialog's result was, keeping this contract selected.
    reshow(c->number);
}

void TfrmAbonament::mnCloseClick()
{
    const auto c = currentContract();
    if (!c || !mnClose->isEnabled())
        return;
    core::Answers answers;
    // Starts with no answers; attemptAsking() calls annul with the answers given, and the grid
    // reloads only when it reports success.
    if (attemptAsking(answers, [&](const core::Answers &given) { return m_services.contracts.annul(c->number, given); }))
        reshow(c->number);
}

void TfrmAbonament::mnVisitClick()
{
    const int row = gridDates->currentIndex().row();
    // A double-click skips the button, so this check enforces the same rules showVisitState() set.
    if (row < 0 || row >= m_visits.size() || !mnVisit->isEnabled())
        return;
    TfrmVisit dialog(m_services, kit(), m_visits.at(row).id, this);
    // Only an accepted dialog reloads the contract's visits and instalments.
    if (dialog.exec() == QDialog::Accepted)
        showContract();
}

void TfrmAbonament::mnPayClick()
{
    if (!currentContract())
        return;
    // Toggles the panel, and focuses its grid when it opens.
    pnPay->setVisible(!pnPay->isVisible());
    if (pnPay->isVisible())
        gridPay->setFocus();
}

void TfrmAbonament::btnPayClick()
{
    const auto c = currentContract();
    if (!c)
        return;
    core::Answers answers;
    attemptAsking(answers, [&](const core::Answers &given) { return m_services.contracts.payNext(c->number, given); });
    // Reloads the instalments and visits whether or not the payment went through.
    showContract();
}

void TfrmAbonament::mnPrnGridClick()
{
    attempt([this] {
        // Prints the contracts grid as it stands, with the list choice's text appended to the
        // title.
        report::ui::GridReport(*gridDog, kit().dialogs, prompt())
            .print(QStringLiteral("Абонаментни договори\nАбонаментни договори -") + cmbSpr->currentText(),
                   kit().print.footer());
    });
}

void TfrmAbonament::mnPrnDatesClick()
{
    // The visits belong to one contract, so with no contract selected there is nothing to print.
    const auto c = currentContract();
    if (!c)
        return;
    attempt([&] {
        report::ui::GridReport(*gridDates, kit().dialogs, prompt())
            .print(QStringLiteral("Посещения\nПосещения по договор №") + QString::number(c->number)
                       + QStringLiteral(" - ") + c->client,
                   kit().print.footer());
    });
}

} // namespace desk
