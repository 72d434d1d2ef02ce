/*
 * Builds the air-conditioner order form in two modes, chosen by the start form's kind. An
 * installation offers an editable brand list and a visit day from tomorrow onward, and it fills
 * four maintenance dates from that day and the 12, 6 or 3 month interval. In maintenance mode, the
 * device and client come read-only from the start form and the visit day is fixed. prepare() must
 * run before the form is shown, because it supplies the order number. Saving collects the form,
 * passes the answers gathered while editing (such as a confirmed brand), prints the work card and
 * accepts.
 */
#include "desk/ui/uClima.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"
#include "desk/ui/uRTFclima.h"
#include "orders/Services.h"
#include "orders/ui/uPor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace desk {

using common::ui::named;

TfrmClima::TfrmClima(Services &services, common::ui::ScreenKit &kit, const ClimaForm &start, ClimaHooks hooks,
                     QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_hooks(std::move(hooks))
    , m_start(start)
    , eType(named(new QLineEdit, "eType"))
    , eNomer(named(new QLineEdit, "eNomer"))
    , eDate(named(new QLineEdit, "eDate"))
    , eArt(named(new QLineEdit, "eArt"))
    , eModel(named(new QLineEdit, "eModel"))
    , eSerial(named(new QLineEdit, "eSerial"))
    , eClientName(named(new QLineEdit, "eClientName"))
    , eClientAdres(named(new QLineEdit, "eClientAdres"))
    , eClientPhone(named(new QLineEdit, "eClientPhone"))
    , eMarka(named(new QComboBox, "eMarka"))
    , cmbClerk(named(new QComboBox, "cmbClerk"))
    , backDate(common::ui::dateField("backDate"))
    , rd1(named(new QRadioButton(QStringLiteral("&12 месеца")), "rd1"))
    , rd2(named(new QRadioButton(QStringLiteral("&6 месеца")), "rd2"))
    , rd3(named(new QRadioButton(QStringLiteral("&3 месеца")), "rd3"))
    , pnMaintenance(named(new QGroupBox(QStringLiteral("Профилактика")), "pnMaintenance"))
    , btnFirm(common::ui::commandButton("btnFirm", QStringLiteral("&Фирми...")))
    , btnShedule(common::ui::commandButton("btnShedule", QStringLiteral("&График посещения")))
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("&Запис (Ctrl+S)")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("Отказ")))
{
    const bool installing = start.kind == ClimaKind::Installation;
    setObjectName(QStringLiteral("frmClima"));
    setWindowTitle(AirConditioners::kindText(start.kind));
    // These four fields are never editable; the number is only set by prepare().
    for (QLineEdit *readOnly : {eType, eNomer, eDate, eArt})
        readOnly->setReadOnly(true);
    eType->setText(AirConditioners::kindText(start.kind));
    eArt->setText(AirConditioners::article());
    eDate->setText(core::dateText(kit.clock.today()));
    // The serial accepts only Latin letters, digits and hyphens, and an empty serial passes.
    eSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9-]*")), eSerial));
    eMarka->setEditable(true);
    // A typed brand is not added to the list; it stays as the edit text only.
    eMarka->setInsertPolicy(QComboBox::NoInsert);
    BitBtn1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));

    // When the technician list cannot be read, the combo stays empty and form() then stores
    // technician id 0.
    if (const auto technicians = attempt([&] { return services.orders.reception.technicians(); }))
        for (const auto &t : *technicians)
            cmbClerk->addItem(t.name, t.id);
    if (installing) {
        if (const auto brands = attempt([&] { return services.orders.devices.brands(); }))
            eMarka->addItems(*brands);
        // Starts with no brand selected and an empty text, so the user must choose or type one.
        eMarka->setCurrentIndex(-1);
        eMarka->setEditText(QString());
    } else {
        eMarka->addItem(start.brand);
        // The brand is locked, which also makes brandLeft return at once.
        eMarka->setEnabled(false);
        eModel->setText(start.model);
        eSerial->setText(start.serial);
        eClientName->setText(start.clientName);
        eClientAdres->setText(start.clientAddress);
        eClientPhone->setText(start.clientPhone);
        for (QLineEdit *readOnly : {eModel, eSerial, eClientName, eClientAdres, eClientPhone})
            readOnly->setReadOnly(true);
    }
    // An installation's visit defaults to tomorrow; a maintenance visit keeps its planned day and
    // cannot change it.
    backDate->setDate(installing ? kit.clock.today().addDays(1) : start.visitDay);
    backDate->setEnabled(installing);
    btnFirm->setEnabled(installing);
    rd1->setChecked(true);

    auto *grid = new QGridLayout(pnMaintenance);
    auto *intervals = new QHBoxLayout;
    intervals->addWidget(rd1);
    intervals->addWidget(rd2);
    intervals->addWidget(rd3);
    intervals->addStretch();
    grid->addLayout(intervals, 0, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
        chk[i] = new QCheckBox(QStringLiteral("Профилактика &%1").arg(i + 1));
        chk[i]->setObjectName(QStringLiteral("chk%1").arg(i + 1));
        dates[i] = new common::ui::OptionalDate(QStringLiteral("date%1").arg(i + 1).toLatin1().constData());
        // Two box-and-date pairs sit in each row: for i = 3, the row is 1 + 3/2 = 2, the box is in
        // column (3%2)*2 = 2 and the date is in column 3.
        grid->addWidget(chk[i], 1 + i / 2, (i % 2) * 2);
        grid->addWidget(dates[i], 1 + i / 2, (i % 2) * 2 + 1);
        connect(chk[i], &QCheckBox::toggled, this, &TfrmClima::chainBoxes);
    }
    // The first two visits are ticked by default; chainBoxes below then sets which boxes and dates
    // are enabled.
    chk[0]->setChecked(true);
    chk[1]->setChecked(true);
    pnMaintenance->setVisible(installing);
    // Dates are filled before chainBoxes so that enabling a date never shows an empty field.
    recomputeDates();
    chainBoxes();

    // Field names map to widgets; "maintenance" points only at the first date.
    setFields({{QStringLiteral("clientName"), eClientName},
               {QStringLiteral("clientAddress"), eClientAdres},
               {QStringLiteral("clientPhone"), eClientPhone},
               {QStringLiteral("brand"), eMarka},
               {QStringLiteral("model"), eModel},
               {QStringLiteral("serial"), eSerial},
               {QStringLiteral("technician"), cmbClerk},
               {QStringLiteral("visitDay"), backDate},
               {QStringLiteral("maintenance"), dates[0]},
               {QStringLiteral("number"), eNomer}});

    auto *client = new QHBoxLayout;
    client->addWidget(eClientName, 1);
    client->addWidget(btnFirm);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Вид:"), eType);
    form->addRow(QStringLiteral("Поръчка №:"), eNomer);
    form->addRow(QStringLiteral("Дата:"), eDate);
    auto *clientLabel = new QLabel(QStringLiteral("&Клиент:"));
    clientLabel->setBuddy(eClientName);
    form->addRow(clientLabel, client);
    form->addRow(QStringLiteral("&Адрес:"), eClientAdres);
    form->addRow(QStringLiteral("&Телефон:"), eClientPhone);
    form->addRow(QStringLiteral("Апарат:"), eArt);
    form->addRow(QStringLiteral("&Марка:"), eMarka);
    form->addRow(QStringLiteral("М&одел:"), eModel);
    form->addRow(QStringLiteral("&Сериен №:"), eSerial);
    form->addRow(QStringLiteral("&Техник:"), cmbClerk);
    form->addRow(QStringLiteral("Дата на &посещение:"), backDate);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnShedule);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *body = new QWidget;
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(form);
    inner->addWidget(pnMaintenance);
    inner->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(body), 1);
    layout->addLayout(buttons);
    // Without a schedule hook, the schedule button is hidden.
    btnShedule->setVisible(bool(m_hooks.openSchedule));

    setTabOrder(eClientName, btnFirm);
    setTabOrder(btnFirm, eClientAdres);
    setTabOrder(eClientAdres, eClientPhone);
    setTabOrder(eClientPhone, eMarka);
    setTabOrder(eMarka, eModel);
    setTabOrder(eModel, eSerial);
    setTabOrder(eSerial, cmbClerk);
    setTabOrder(cmbClerk, backDate);
    setTabOrder(backDate, rd1);
    QWidget *previous = rd1;
    for (int i = 0; i < 4; ++i) {
        setTabOrder(previous, chk[i]);
        setTabOrder(chk[i], dates[i]);
        previous = dates[i];
    }
    setTabOrder(previous, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, btnShedule);
    setPreferredSize(installing ? QSize(560, 580) : QSize(560, 440));

    // Connected after the initial setDate, so a planned maintenance day in the past is not clamped
    // at construction.
    connect(backDate, &QDateEdit::dateChanged, this, [this] {
        const QDate today = this->kit().clock.today();
        if (backDate->date() < today)
            backDate->setDate(today);
        recomputeDates();
    });
    for (QRadioButton *rd : {rd1, rd2, rd3})
        connect(rd, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                recomputeDates();
        });
    connect(eMarka->lineEdit(), &QLineEdit::editingFinished, this, &TfrmClima::brandLeft);
    connect(eClientName, &QLineEdit::editingFinished, this, &TfrmClima::clientNameLeft);
    connect(btnFirm, &QPushButton::clicked, this, &TfrmClima::btnFirmClick);
    connect(btnShedule, &QPushButton::clicked, this, &TfrmClima::btnSheduleClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmClima::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmClima::reject);
    markInputSaved();
}

bool TfrmClima::prepare()
{
    // attempt returns nothing on failure, so the form does not open; otherwise the value is an
    // optional number, empty when no order has been numbered yet.
    const auto proposed = attempt([this] { return m_services.orders.reception.proposedNumber(); });
    if (!proposed)
        return false;
    std::optional<qint64> number = *proposed;
    // With no proposed number, the user is asked for a start number; cancelling that also stops
    // the form from opening.
    if (!number)
        number = orders::askStartNumber(this, kit());
    if (!number)
        return false;
    eNomer->setText(QString::number(*number));
    // The filled number becomes part of the saved state, so it is not counted as an unsaved edit.
    markInputSaved();
    return true;
}

void TfrmClima::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (m_start.kind == ClimaKind::Installation)
        eClientName->setFocus();
    else
        cmbClerk->setFocus();
}

int TfrmClima::interval() const
{
    // rd2 means 6 months, rd3 means 3, and anything else means 12.
    return rd2->isChecked() ? 6 : rd3->isChecked() ? 3 : 12;
}

void TfrmClima::recomputeDates()
{
    // maintenanceDates must return at least four dates, because at() reads indexes 0 to 3.
    const QList<QDate> days = AirConditioners::maintenanceDates(backDate->date(), interval());
    for (int i = 0; i < 4; ++i)
        dates[i]->setDay(days.at(i));
}

void TfrmClima::chainBoxes()
{
    // Each box only while the one before it is ticked; each date only while its box is.
    for (int i = 0; i < 4; ++i) {
        // One pass in order cascades: when chk[1] is cleared, chk[2] is disabled and cleared, and
        // then chk[3] is disabled and cleared because chk[2] is now off.
        const bool allowed = i == 0 || chk[i - 1]->isChecked();
        if (!allowed && chk[i]->isChecked()) {
            // The blocker stops toggled from calling chainBoxes again in the middle of the loop.
            QSignalBlocker quiet(chk[i]);
            chk[i]->setChecked(false);
        }
        chk[i]->setEnabled(allowed);
        dates[i]->setEnabled(chk[i]->isChecked());
    }
}

void TfrmClima::brandLeft()
{
    // In maintenance mode the brand is fixed, so there is nothing to check.
    if (!eMarka->isEnabled())
        return;
    const QString brand = eMarka->currentText().trimmed();
    const auto question = attempt([&] { return m_services.conditioners.brandQuestion(brand); });
    // The outer optional is empty when the service call failed, and the inner one is empty when
    // the brand raises no question.
    if (!question || !*question)
        return;
    if (kit().confirm(**question)) {
        // A confirmed brand is recorded in m_answers, so the save in BitBtn1Click does not raise
        // the same question again.
        m_answers.insert(AirConditioners::brandKey());
        return;
    }
    // If the brand is declined, it is cleared and the focus goes back to it.
    eMarka->setEditText(QString());
    eMarka->setFocus();
}

void TfrmClima::clientNameLeft()
{
    // Read-only in maintenance mode, where the client comes from the installation.
    if (eClientName->isReadOnly())
        return;
    const QString name = eClientName->text();
    const auto firm = attempt([&] { return m_services.orders.reception.findFirm(name); });
    // The address is filled only when a firm is found, and the focus then skips past it to the
    // phone.
    if (firm && *firm) {
        eClientAdres->setText((*firm)->address);
        eClientPhone->setFocus();
    }
}

void TfrmClima::btnFirmClick()
{
    // With no firm-register hook, the button does nothing.
    if (!m_hooks.pickFirm)
        return;
    const auto name = m_hooks.pickFirm(eClientName->text());
    if (!name)
        return;
    eClientName->setText(*name);
    // The address is taken from the register when the chosen firm is found; the focus moves to the
    // phone either way.
    if (const auto firm = attempt([&] { return m_services.orders.reception.findFirm(*name); }); firm && *firm)
        eClientAdres->setText((*firm)->address);
    eClientPhone->setFocus();
}

void TfrmClima::btnSheduleClick()
{
    if (m_hooks.openSchedule)
        m_hooks.openSchedule();
}

ClimaForm TfrmClima::form() const
{
    // Starts from the start form, so any values the form does not show carry over unchanged.
    ClimaForm f = m_start;
    f.number = eNomer->text().toLongLong();
    f.brand = eMarka->currentText();
    f.model = eModel->text();
    f.serial = eSerial->text();
    f.clientName = eClientName->text();
    f.clientAddress = eClientAdres->text();
    f.clientPhone = eClientPhone->text();
    // If no technician is selected (index -1), the id is 0.
    f.technicianId = cmbClerk->currentIndex() >= 0 ? cmbClerk->currentData().toLongLong() : 0;
    f.technician = cmbClerk->currentText();
    f.visitDay = backDate->date();
    f.maintenance.clear();
    // Only an installation lists maintenance dates, and only the ticked ones, in order: with boxes
    // 1 and 2 ticked, it stores two dates.
    if (m_start.kind == ClimaKind::Installation)
        for (int i = 0; i < 4; ++i)
            if (chk[i]->isChecked())
                f.maintenance.append(dates[i]->day());
    return f;
}

void TfrmClima::BitBtn1Click()
{
    const ClimaForm f = form();
    // The answers gathered so far go to save, and attemptAsking returns nothing when the save does
    // not complete.
    const auto saved = attemptAsking(m_answers, [&](const core::Answers &given) {
        return m_services.conditioners.save(f, given);
    });
    if (!saved)
        return;
    m_saved = *saved;
    markInputSaved();
    // The work card is built from the same form and the stored number before the dialog closes.
    TfrmRTFclima::print(this, kit(), m_services.conditioners.card(f, m_saved));
    accept();
}

} // namespace desk
