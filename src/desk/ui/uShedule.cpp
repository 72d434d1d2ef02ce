#include "desk/ui/uShedule.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"
#include "desk/VisitScheduleModel.h"
#include "desk/ui/uRTFclima.h"
#include "desk/ui/uVisit.h"
#include "orders/Services.h"
#include "orders/ui/uLoadRTF.h"
#include "report/ui/GridReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

using common::ui::named;

TfrmShedule::TfrmShedule(Services &services, common::ui::ScreenKit &kit, SheduleHooks hooks, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_hooks(std::move(hooks))
    , rb1(named(new QRadioButton(QStringLiteral("Неотчетени към")), "rb1"))
    , rb2(named(new QRadioButton(QStringLiteral("Неотчетени за период")), "rb2"))
    , rb3(named(new QRadioButton(QStringLiteral("Тази седмица")), "rb3"))
    , rb4(named(new QRadioButton(QStringLiteral("Следващата седмица")), "rb4"))
    , rb5(named(new QRadioButton(QStringLiteral("Всички за период")), "rb5"))
    , date0(new common::ui::OptionalDate("date0"))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , btnSpr(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , Label1(named(new QLabel, "Label1"))
    , m_rows(new VisitScheduleModel(services.schedule, this))
    , grid(named(new QTableView, "grid"))
{
    setObjectName(QStringLiteral("frmShedule"));
    setWindowTitle(QStringLiteral("График на посещенията"));
    setSizeGripEnabled(true);
    grid->setModel(m_rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);

    const QDate today = kit.clock.today();
    date0->setDay(today);
    date1->setDay(today);
    date2->setDay(QDate(today.year(), today.month(), today.daysInMonth()));
    rb1->setChecked(true);

    auto *mnWorkCard = common::ui::commandButton("mnWorkCard", QStringLiteral("Работна &карта"));
    auto *mnOtchet = common::ui::commandButton("mnOtchet", QStringLiteral("&Отчет"));
    auto *mnNewPor = common::ui::commandButton("mnNewPor", QStringLiteral("Нова п&оръчка"));
    auto *mnClima = common::ui::commandButton("mnClima", QStringLiteral("&Монтаж на климатик"));
    auto *mnDelete = common::ui::commandButton("mnDelete", QStringLiteral("&Изтрий"));
    auto *mnPrnGrid = common::ui::commandButton("mnPrnGrid", QStringLiteral("П&ечат"));
    auto *exit = common::ui::commandButton("BitBtn3", QStringLiteral("Изхо&д"));

    auto *filter = new QGridLayout;
    filter->addWidget(rb1, 0, 0);
    filter->addWidget(date0, 0, 1);
    filter->addWidget(rb2, 1, 0);
    filter->addWidget(rb5, 2, 0);
    auto *period = new QHBoxLayout;
    auto *from = new QLabel(QStringLiteral("&От:"));
    from->setBuddy(date1);
    auto *until = new QLabel(QStringLiteral("Д&о:"));
    until->setBuddy(date2);
    period->addWidget(from);
    period->addWidget(date1);
    period->addWidget(until);
    period->addWidget(date2);
    filter->addLayout(period, 1, 1, 2, 1);
    filter->addWidget(rb3, 0, 2);
    filter->addWidget(rb4, 1, 2);
    filter->addWidget(btnSpr, 2, 2);
    filter->setColumnStretch(3, 1);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {mnWorkCard, mnOtchet, mnNewPor, mnClima, mnDelete})
        commands->addWidget(b);
    commands->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mnPrnGrid);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(Label1);
    layout->addLayout(commands);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(900, 600));

    QWidget *previous = rb1;
    for (QWidget *w : {static_cast<QWidget *>(date0), static_cast<QWidget *>(rb2), static_cast<QWidget *>(rb5),
                       static_cast<QWidget *>(date1), static_cast<QWidget *>(date2), static_cast<QWidget *>(rb3),
                       static_cast<QWidget *>(rb4), static_cast<QWidget *>(btnSpr), static_cast<QWidget *>(mnWorkCard),
                       static_cast<QWidget *>(mnOtchet), static_cast<QWidget *>(mnNewPor),
                       static_cast<QWidget *>(mnClima), static_cast<QWidget *>(mnDelete), static_cast<QWidget *>(grid),
                       static_cast<QWidget *>(mnPrnGrid), static_cast<QWidget *>(exit)}) {
        setTabOrder(previous, w);
        previous = w;
    }

    for (QRadioButton *rb : {rb1, rb2, rb3, rb4, rb5})
        connect(rb, &QRadioButton::toggled, this, &TfrmShedule::listChosen);
    // The start stays before the end: the other one moves a day away.
    connect(date1, &QDateEdit::dateChanged, this, [this] {
        if (date1->day().isValid() && date2->day().isValid() && date1->day() >= date2->day())
            date2->setDay(date1->day().addDays(1));
    });
    connect(date2, &QDateEdit::dateChanged, this, [this] {
        if (date1->day().isValid() && date2->day().isValid() && date2->day() <= date1->day())
            date1->setDay(date2->day().addDays(-1));
    });
    connect(btnSpr, &QPushButton::clicked, this, &TfrmShedule::btnSprClick);
    connect(mnWorkCard, &QPushButton::clicked, this, &TfrmShedule::mnWorkCardClick);
    connect(mnOtchet, &QPushButton::clicked, this, &TfrmShedule::mnOtchetClick);
    connect(mnNewPor, &QPushButton::clicked, this, &TfrmShedule::mnNewPorClick);
    connect(mnClima, &QPushButton::clicked, this, &TfrmShedule::mnClimaClick);
    connect(mnDelete, &QPushButton::clicked, this, &TfrmShedule::mnDeleteClick);
    connect(mnPrnGrid, &QPushButton::clicked, this, &TfrmShedule::mnPrnGridClick);
    connect(exit, &QPushButton::clicked, this, &TfrmShedule::reject);
    connect(grid, &QTableView::doubleClicked, this, &TfrmShedule::mnWorkCardClick);
    listChosen();
    btnSpr->setFocus();
    markInputSaved();
}

QRadioButton *TfrmShedule::checkedList() const
{
    for (QRadioButton *rb : {rb1, rb2, rb3, rb4, rb5})
        if (rb->isChecked())
            return rb;
    return rb1;
}

void TfrmShedule::listChosen()
{
    date0->setEnabled(rb1->isChecked());
    date1->setEnabled(rb2->isChecked() || rb5->isChecked());
    date2->setEnabled(rb2->isChecked() || rb5->isChecked());
    markInputSaved(); // the choice of a list is no input to keep
}

ScheduleQuery TfrmShedule::query() const
{
    ScheduleQuery q;
    QRadioButton *rb = checkedList();
    q.list = rb == rb1 ? ScheduleList::DueBy
             : rb == rb2 ? ScheduleList::NotDone
             : rb == rb3 ? ScheduleList::ThisWeek
             : rb == rb4 ? ScheduleList::NextWeek
                         : ScheduleList::Period;
    q.day = date0->day();
    if (q.list == ScheduleList::ThisWeek || q.list == ScheduleList::NextWeek)
        std::tie(q.from, q.until) = m_services.schedule.week(q.list);
    else {
        q.from = date1->day();
        q.until = date2->day();
    }
    return q;
}

void TfrmShedule::btnSprClick()
{
    const ScheduleQuery q = query();
    if (q.list == ScheduleList::DueBy && !q.day.isValid()) {
        date0->setFocus();
        return;
    }
    if (!attempt([&] { m_rows->run(q); }))
        return;
    // The lists of a period are named after the second one's caption.
    Label1->setText(VisitSchedule::title(q, q.list == ScheduleList::DueBy ? rb1->text() : rb2->text()));
    grid->resizeColumnsToContents();
    if (m_rows->rowCount() > 0) {
        grid->setCurrentIndex(m_rows->index(0, 0));
        grid->setFocus();
    }
    markInputSaved();
}

void TfrmShedule::refresh()
{
    const int row = grid->currentIndex().row();
    btnSprClick();
    if (row >= 0 && row < m_rows->rowCount())
        grid->setCurrentIndex(m_rows->index(row, 0));
}

const Visit *TfrmShedule::current() const
{
    return m_rows->visitAt(grid->currentIndex().row());
}

void TfrmShedule::mnWorkCardClick()
{
    const Visit *v = current();
    if (!v)
        return;
    const qint64 id = v->id;
    const auto card = attempt([&] { return m_services.schedule.workCard(id); });
    if (!card)
        return;
    if (const auto *print = std::get_if<PrintOrderCard>(&*card)) {
        const qint64 number = print->order;
        if (const auto clima = attempt([&] { return m_services.conditioners.card(number); }); clima && *clima) {
            TfrmRTFclima::print(this, kit(), **clima);
            return;
        }
        const auto values = attempt([&] { return m_services.orders.cardOfOrder(number); });
        if (values && *values)
            orders::printServiceCard(this, kit(), **values);
    } else if (const auto *make = std::get_if<MakeMaintenanceOrder>(&*card)) {
        if (m_hooks.climaForm)
            m_hooks.climaForm(make->form);
        refresh();
    }
}

void TfrmShedule::mnOtchetClick()
{
    const Visit *v = current();
    if (!v)
        return;
    const qint64 id = v->id;
    const auto report = attempt([&] { return m_services.schedule.report(id); });
    if (!report)
        return;
    if (const auto *order = std::get_if<ReportOrder>(&*report)) {
        if (m_hooks.reportOrder)
            m_hooks.reportOrder(order->order);
    } else {
        TfrmVisit dialog(m_services, kit(), id, this);
        dialog.exec();
    }
    refresh();
}

void TfrmShedule::mnNewPorClick()
{
    const Visit *v = current();
    if (!v)
        return;
    const qint64 id = v->id;
    const auto visit = attempt([&] { return m_services.schedule.newOrderFor(id); });
    if (!visit)
        return;
    if (m_hooks.newOrder)
        m_hooks.newOrder(*visit);
    refresh();
}

void TfrmShedule::mnClimaClick()
{
    if (m_hooks.climaForm)
        m_hooks.climaForm(ClimaForm{});
    refresh();
}

void TfrmShedule::mnDeleteClick()
{
    const Visit *v = current();
    if (!v)
        return;
    const qint64 id = v->id;
    core::Answers answers;
    if (attemptAsking(answers, [&](const core::Answers &given) { return m_services.schedule.remove(id, given); }))
        refresh();
}

void TfrmShedule::mnPrnGridClick()
{
    attempt([this] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print(windowTitle() + u'\n' + Label1->text(), kit().print.footer());
    });
}

} // namespace desk
