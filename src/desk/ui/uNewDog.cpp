/*
 * Builds the contract dialog for a new contract or for a change to an existing one, and stores the
 * result through the contracts service. The constructor first sets defaults from today's date; for
 * a change it then loads the given form and locks the number, firm and begin date. Three radio
 * buttons pick the visit pattern shown on a stacked panel: weekdays, one or two days of the month,
 * or a typed list of dates kept sorted and unique, with each QDate held in its item's user data.
 * Small slots keep the second day after the first and keep the end date no earlier than the
 * service's earliest end. form() reads every widget back into a ContractForm, which OK passes to
 * create or to change.
 */
#include "desk/ui/uNewDog.h"

#include "common/ui/MoneyEdit.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace desk {

using common::ui::named;

namespace {

// Monday to Friday; index i stands for weekday i + 1 in the form's weekdays.
const char *const kWeekdays[] = {"Понеделник", "Вторник", "Сряда", "Четвъртък", "Петък"};

} // namespace

TfrmNewDog::TfrmNewDog(Services &services, common::ui::ScreenKit &kit,
                       std::optional<std::pair<qint64, ContractForm>> change, OpenFirms openFirms, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_openFirms(std::move(openFirms))
    , eNomer(named(new QLineEdit, "eNomer"))
    , eOpis(named(new QLineEdit, "eOpis"))
    , eClients(named(new QComboBox, "eClients"))
    , pick1(named(new QComboBox, "pick1"))
    , pick2(named(new QComboBox, "pick2"))
    , pickPay(named(new QComboBox, "pickPay"))
    , btnFirm(common::ui::commandButton("btnFirm", QStringLiteral("&Фирми...")))
    , btnAddDate(common::ui::commandButton("btnAddDate", QStringLiteral("&Добави")))
    , btnDelDate(common::ui::commandButton("btnDelDate", QStringLiteral("&Махни")))
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("&Запис (Ctrl+S)")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("Отказ")))
    , rbWeek(named(new QRadioButton(QStringLiteral("&Седмично")), "rbWeek"))
    , rbMonth(named(new QRadioButton(QStringLiteral("&Месечно")), "rbMonth"))
    , rbDates(named(new QRadioButton(QStringLiteral("По д&ати")), "rbDates"))
    , pnFreq(named(new QStackedWidget, "pnFreq"))
    , dateBegin(common::ui::dateField("dateBegin"))
    , dateEnd(common::ui::dateField("dateEnd"))
    , eDate(common::ui::dateField("eDate"))
    , memDates(named(new QListWidget, "memDates"))
    , eTaksa(named(new common::ui::MoneyEdit, "eTaksa"))
{
    setObjectName(QStringLiteral("frmNewDog"));
    setWindowTitle(change ? QStringLiteral("Промяна на договор") : QStringLiteral("Нов договор"));
    // Digits only, at most nine, and an empty number is accepted while typing.
    eNomer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), eNomer));
    BitBtn1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Item index i holds day i + 1, so index 0 is day 1 and index 30 is day 31; form() adds one
    // and loading subtracts one.
    for (int day = 1; day <= 31; ++day) {
        pick1->addItem(QString::number(day));
        pickPay->addItem(QString::number(day));
    }
    // Index 0 means no second day, so in pick2 the index already equals the day number and
    // secondDay is stored without a shift.
    pick2->addItem(QStringLiteral("няма"));
    for (int day = 1; day <= 31; ++day)
        pick2->addItem(QString::number(day));

    auto *week = new QWidget;
    auto *weekLayout = new QHBoxLayout(week);
    for (int i = 0; i < 5; ++i) {
        days[i] = new QCheckBox(QString::fromUtf8(kWeekdays[i]));
        days[i]->setObjectName(QStringLiteral("chkDay%1").arg(i + 1));
        weekLayout->addWidget(days[i]);
    }
    weekLayout->addStretch();
    auto *month = new QWidget;
    auto *monthLayout = new QHBoxLayout(month);
    auto *firstLabel = new QLabel(QStringLiteral("&Ден от месеца:"));
    firstLabel->setBuddy(pick1);
    auto *secondLabel = new QLabel(QStringLiteral("&Втори ден:"));
    secondLabel->setBuddy(pick2);
    monthLayout->addWidget(firstLabel);
    monthLayout->addWidget(pick1);
    monthLayout->addWidget(secondLabel);
    monthLayout->addWidget(pick2);
    monthLayout->addStretch();
    auto *typed = new QWidget;
    auto *typedLayout = new QGridLayout(typed);
    typedLayout->addWidget(eDate, 0, 0);
    typedLayout->addWidget(btnAddDate, 0, 1);
    typedLayout->addWidget(btnDelDate, 0, 2);
    typedLayout->addWidget(memDates, 1, 0, 1, 3);
    memDates->setMinimumHeight(60);
    // Keeps the checkboxes and day pickers at the top when the stacked panel is taller than they
    // are.
    for (QBoxLayout *page : {static_cast<QBoxLayout *>(weekLayout), static_cast<QBoxLayout *>(monthLayout)})
        page->setAlignment(Qt::AlignTop);
    // Pages 0 week, 1 month, 2 typed dates: frequencyChosen relies on this order.
    pnFreq->addWidget(week);
    pnFreq->addWidget(month);
    pnFreq->addWidget(typed);

    const QDate today = kit.clock.today();
    dateBegin->setDate(today);
    // The default end is 31 December of this year; keepEndDate below may move it later.
    dateEnd->setDate(QDate(today.year(), 12, 31));
    eDate->setDate(today);
    eTaksa->setAmount(core::Money());
    // A new contract starts on the first firm; a change refills the list with its own client
    // further down.
    fillFirms({});
    rbMonth->setChecked(true);
    if (change) {
        // The id being present is what makes OK call change instead of create.
        m_changing = change->first;
        const ContractForm &f = change->second;
        eNomer->setText(f.number);
        eNomer->setReadOnly(true);
        fillFirms(f.client);
        eClients->setEnabled(false);
        btnFirm->setEnabled(false);
        eOpis->setText(f.devices);
        // Without a fee the field keeps the zero set above.
        if (f.fee)
            eTaksa->setAmount(*f.fee);
        dateBegin->setDate(f.begin);
        dateBegin->setEnabled(false);
        dateEnd->setDate(f.end);
        (f.frequency == VisitFrequency::Weekly ? rbWeek : f.frequency == VisitFrequency::Typed ? rbDates : rbMonth)
            ->setChecked(true);
        // Weekdays outside 1..5 are skipped, so days is never indexed out of range.
        for (const int weekday : f.weekdays)
            if (weekday >= 1 && weekday <= 5)
                days[weekday - 1]->setChecked(true);
        // firstDay and payDay are shifted back by one to get their index; secondDay is not
        // shifted, because pick2's index is the day itself.
        pick1->setCurrentIndex(f.firstDay - 1);
        pick2->setCurrentIndex(f.secondDay);
        // Loaded in the given order; the list is re-sorted only when a date is added.
        for (const QDate &day : f.dates) {
            auto *item = new QListWidgetItem(core::dateText(day));
            item->setData(Qt::UserRole, day);
            memDates->addItem(item);
        }
        pickPay->setCurrentIndex(f.payDay - 1);
    }
    // Run by hand because the signals are connected only further down, so the setChecked and
    // setDate calls above triggered nothing.
    frequencyChosen();
    keepEndDate();

    setFields({{QStringLiteral("number"), eNomer},
               {QStringLiteral("fee"), eTaksa},
               {QStringLiteral("dates"), eDate},
               {QStringLiteral("weekdays"), days[0]},
               {QStringLiteral("client"), eClients}});

    auto *firm = new QHBoxLayout;
    firm->addWidget(eClients, 1);
    firm->addWidget(btnFirm);
    auto *frequency = new QHBoxLayout;
    frequency->addWidget(rbWeek);
    frequency->addWidget(rbMonth);
    frequency->addWidget(rbDates);
    frequency->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Номер:"), eNomer);
    auto *firmLabel = new QLabel(QStringLiteral("&Клиент:"));
    firmLabel->setBuddy(eClients);
    form->addRow(firmLabel, firm);
    form->addRow(QStringLiteral("&Описание на уредите:"), eOpis);
    form->addRow(QStringLiteral("&Такса:"), eTaksa);
    form->addRow(QStringLiteral("&Начална дата:"), dateBegin);
    form->addRow(QStringLiteral("&Крайна дата:"), dateEnd);
    form->addRow(QStringLiteral("&Ден за плащане:"), pickPay);
    form->addRow(QStringLiteral("Посещения:"), frequency);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *body = new QWidget;
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(form);
    inner->addWidget(pnFreq);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(body), 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(620, 460));

    // Tab order follows the form from top to bottom and then runs through all the pattern widgets
    // on every page, even those on hidden pages.
    setTabOrder(eNomer, eClients);
    setTabOrder(eClients, btnFirm);
    setTabOrder(btnFirm, eOpis);
    setTabOrder(eOpis, eTaksa);
    setTabOrder(eTaksa, dateBegin);
    setTabOrder(dateBegin, dateEnd);
    setTabOrder(dateEnd, pickPay);
    setTabOrder(pickPay, rbWeek);
    setTabOrder(rbWeek, rbMonth);
    setTabOrder(rbMonth, rbDates);
    QWidget *previous = rbDates;
    for (QWidget *w : {static_cast<QWidget *>(days[0]), static_cast<QWidget *>(days[1]), static_cast<QWidget *>(days[2]),
                       static_cast<QWidget *>(days[3]), static_cast<QWidget *>(days[4]), static_cast<QWidget *>(pick1),
                       static_cast<QWidget *>(pick2), static_cast<QWidget *>(eDate), static_cast<QWidget *>(btnAddDate),
                       static_cast<QWidget *>(btnDelDate), static_cast<QWidget *>(memDates),
                       static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)}) {
        setTabOrder(previous, w);
        previous = w;
    }

    for (QRadioButton *rb : {rbWeek, rbMonth, rbDates})
        connect(rb, &QRadioButton::toggled, this, &TfrmNewDog::frequencyChosen);
    connect(pick1, &QComboBox::currentIndexChanged, this, &TfrmNewDog::keepSecondDay);
    connect(pick2, &QComboBox::currentIndexChanged, this, &TfrmNewDog::keepSecondDay);
    // The begin date corrects the end on every change, while the end date does so only once
    // editing ends, so a date still being typed is not overwritten on each keystroke.
    connect(dateBegin, &QDateEdit::dateChanged, this, &TfrmNewDog::keepEndDate);
    connect(dateEnd, &QDateEdit::editingFinished, this, &TfrmNewDog::keepEndDate);
    connect(btnFirm, &QPushButton::clicked, this, &TfrmNewDog::btnFirmClick);
    connect(btnAddDate, &QPushButton::clicked, this, &TfrmNewDog::btnAddDateClick);
    connect(btnDelDate, &QPushButton::clicked, this, &TfrmNewDog::btnDelDateClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmNewDog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmNewDog::reject);
    (change ? static_cast<QWidget *>(eTaksa) : static_cast<QWidget *>(eNomer))->setFocus();
    // Called last, so that every default and loaded value counts as saved.
    markInputSaved();
}

void TfrmNewDog::fillFirms(const QString &select)
{
    eClients->clear();
    if (const auto firms = attempt([this] { return m_services.contracts.firms(); }))
        eClients->addItems(*firms);
    // An empty name selects the first firm. A name found in the list selects it. A name not found
    // gets -1, is appended, and count - 1 selects it: with [A, B] and "C", C becomes index 2.
    const int at = select.isEmpty() ? 0 : eClients->findText(select);
    if (at < 0 && !select.isEmpty())
        eClients->addItem(select); // a firm renamed since: the contract keeps its own
    eClients->setCurrentIndex(at < 0 ? eClients->count() - 1 : at);
}

void TfrmNewDog::frequencyChosen()
{
    // Monthly, page 1, is the fallback whenever neither the week nor the dates button is checked.
    pnFreq->setCurrentIndex(rbWeek->isChecked() ? 0 : rbDates->isChecked() ? 2 : 1);
}

void TfrmNewDog::keepSecondDay()
{
    // The second day comes at least a day after the first, or there is none.
    if (pick2->currentIndex() != 0 && pick2->currentIndex() < pick1->currentIndex() + 2)
        pick2->setCurrentIndex(0);
}

void TfrmNewDog::keepEndDate()
{
    // The service derives the earliest allowed end from the begin date; an end already later than
    // that is left alone.
    const QDate earliest = m_services.contracts.earliestEnd(dateBegin->date());
    if (dateEnd->date() < earliest)
        dateEnd->setDate(earliest);
}

void TfrmNewDog::btnFirmClick()
{
    if (!m_openFirms)
        return;
    if (const auto name = m_openFirms())
        fillFirms(*name);
}

void TfrmNewDog::btnAddDateClick()
{
    const QDate day = eDate->date();
    // The date is checked against the current end date; when the check fails, nothing is added.
    if (!attempt([&] { return m_services.contracts.checkTypedDate(day, dateEnd->date()); }))
        return;
    // Merges the new date with those listed, sorts them and drops duplicates, then rebuilds the
    // list, so adding a date that is already listed leaves the same content.
    QList<QDate> all{day};
    for (int i = 0; i < memDates->count(); ++i)
        all << memDates->item(i)->data(Qt::UserRole).toDate();
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    memDates->clear();
    for (const QDate &d : all) {
        auto *item = new QListWidgetItem(core::dateText(d));
        item->setData(Qt::UserRole, d);
        memDates->addItem(item);
    }
}

void TfrmNewDog::btnDelDateClick()
{
    // Deleting an item removes it from the list; with no current item the pointer is null and the
    // delete does nothing.
    delete memDates->currentItem();
}

ContractForm TfrmNewDog::form() const
{
    ContractForm f;
    f.number = eNomer->text();
    f.client = eClients->currentText();
    f.devices = eOpis->text();
    f.frequency = rbWeek->isChecked() ? VisitFrequency::Weekly
                  : rbDates->isChecked() ? VisitFrequency::Typed
                                         : VisitFrequency::Monthly;
    // Weekdays, month days and typed dates are all read, whichever pattern is chosen.
    for (int i = 0; i < 5; ++i)
        if (days[i]->isChecked())
            f.weekdays << i + 1;
    f.firstDay = pick1->currentIndex() + 1;
    f.secondDay = pick2->currentIndex();
    for (int i = 0; i < memDates->count(); ++i)
        f.dates << memDates->item(i)->data(Qt::UserRole).toDate();
    f.begin = dateBegin->date();
    f.end = dateEnd->date();
    f.fee = eTaksa->amount();
    // Both pick1 and pickPay map index i to day i + 1.
    f.payDay = pickPay->currentIndex() + 1;
    return f;
}

void TfrmNewDog::BitBtn1Click()
{
    const ContractForm f = form();
    // Change when an id was given, create otherwise; a false from attempt leaves the dialog open
    // with its entries.
    const bool stored = m_changing ? bool(attempt([&] { return m_services.contracts.change(*m_changing, f); }))
                                   : bool(attempt([&] { return m_services.contracts.create(f); }));
    if (!stored)
        return;
    // Recorded as saved before closing, once the store has succeeded.
    markInputSaved();
    accept();
}

} // namespace desk
