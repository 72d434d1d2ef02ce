/*
 * Takes in a new repair order: client, device, number, note, and whether the device is sent to an
 * outside workshop. The device part is handled by DeviceFields, and this screen adds the client
 * and order fields around it. prepare fills in the proposed number, or asks for a start number,
 * before the screen is used. Saving reads the whole form into a ReceptionForm and stores it
 * through Reception, together with the answers to its questions. After that the service card may
 * be printed, and the send-out panel may take over. Typing a phone offers returning clients, and
 * leaving the name fills in a known firm's details.
 */
#include "orders/ui/uPor.h"
#include "orders/ui/DeviceFields.h"
#include "orders/ui/uSendOut.h"

#include "common/ui/DialogHost.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "devices/BarcodeScanner.h"
#include "orders/OrderNumber.h"
#include "orders/ReceptionText.h"
#include "orders/ServiceOrderFile.h"
#include "orders/Services.h"
#include "orders/ui/uLoadRTF.h"
#include "orders/ui/uPrevious.h"
#include "orders/ui/uSymp.h"
#include "staff/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace orders {

namespace {

// Title of the warning shown when a loaded file's order is already entered.
const QString kMessage = QStringLiteral("Съобщение");

} // namespace

// The accessory list is the device fields' own, so both screens use the same items.
const QStringList &TsrPor::accessoryItems()
{
    return DeviceFields::accessoryItems();
}

TsrPor::TsrPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_reception(services.reception)
{
    setObjectName(QStringLiteral("srPor"));
    setWindowTitle(QStringLiteral("Приемане на поръчка"));
    buildForm();
    // The device's named fields and the order's own are handed to the screen together, under these
    // keys.
    common::ui::Fields fields = m_device->fields();
    fields.insert({{QStringLiteral("number"), eNomer},
                   {QStringLiteral("clientName"), eClientName},
                   {QStringLiteral("clientAddress"), eClientAdres},
                   {QStringLiteral("clientPhones"), eClientPhone},
                   {QStringLiteral("clientEmail"), eClientEmail},
                   {QStringLiteral("workshop"), eServName}});
    setFields(fields);
}

TsrPor::~TsrPor() = default;

void TsrPor::buildForm()
{
    m_device = new DeviceFields(m_services, kit());
    eNomer = common::ui::named(new QLineEdit, "eNomer");
    // A typed number must lie between kFirstOrderNumber and kLastOrderNumber; both are narrowed to
    // int for the validator.
    eNomer->setValidator(new QIntValidator(int(kFirstOrderNumber), int(kLastOrderNumber), eNomer));
    eDate = common::ui::named(new QLineEdit, "eDate");
    eDate->setReadOnly(true);
    eDate->setFocusPolicy(Qt::NoFocus); // shown, not edited: no stop on the way through the form
    eDate->setText(core::dateText(kit().clock.today()));
    eClientName = common::ui::named(new QLineEdit, "eClientName");
    eClientAdres = common::ui::named(new QLineEdit, "eClientAdres");
    eClientPhone = common::ui::named(new QLineEdit, "eClientPhone");
    eClientEmail = common::ui::named(new QLineEdit, "eClientEmail");
    eClientEmail->setPlaceholderText(QStringLiteral("по желание: известие при готовност"));
    // Address and phones start as "-"; the name and e-mail start empty.
    eClientAdres->setText(QStringLiteral("-"));
    eClientPhone->setText(QStringLiteral("-"));
    eNote = common::ui::named(new QLineEdit, "eNote");
    chkPrn = new QCheckBox(QStringLiteral("Печат на &сервизна карта"));
    chkPrn->setObjectName(QStringLiteral("chkPrn"));
    chkPrn->setChecked(true);
    chkExt = new QCheckBox(QStringLiteral("Изпращане към &външен сервиз"));
    chkExt->setObjectName(QStringLiteral("chkExt"));
    // The send-out choice is shown only where the reception allows sending out.
    chkExt->setVisible(m_reception.maySendOut());
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (F2)"));
    // Saved from the keyboard by its keys, or by Enter once the focus is on it; a
    // scanner's Enter in a field saves nothing (no button is the default).
    btnRec->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    // F2 and the platform's Save keys both click the button, so they run the same btnRecClick as a
    // mouse click.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, btnRec, &QPushButton::click);
    btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    BitBtn2 = common::ui::commandButton("BitBtn2", QStringLiteral("Зареди от &файл..."));

    auto *client = new QGroupBox(QStringLiteral("Клиент"));
    auto *clientForm = new QFormLayout(client);
    btnFirms = common::ui::commandButton("btnFirms", QStringLiteral("&Фирми..."));
    btnFirms->setToolTip(QStringLiteral("Избор на регистриран клиент"));
    // Stays hidden until setFirmChooser supplies a chooser.
    btnFirms->hide();
    connect(btnFirms, &QPushButton::clicked, this, &TsrPor::btnFirmsClick);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(eClientName, 1);
    nameRow->addWidget(btnFirms);
    clientForm->addRow(QStringLiteral("Име:"), nameRow);
    clientForm->addRow(QStringLiteral("Адрес:"), eClientAdres);
    // The e-mail shares the phones' row: the form stays as high as it was.
    auto *contactRow = new QHBoxLayout;
    contactRow->addWidget(eClientPhone, 1);
    auto *emailLabel = new QLabel(QStringLiteral("E-&mail:"));
    emailLabel->setBuddy(eClientEmail);
    contactRow->addWidget(emailLabel);
    contactRow->addWidget(eClientEmail, 1);
    clientForm->addRow(QStringLiteral("Телефони:"), contactRow);
    m_device->addAboveDevice(client);

    // The order's own rows around the device's.
    QFormLayout *orderForm = m_device->orderForm();
    // Rows 0 and 1 put the number and date ahead of the device's rows; the note and checkboxes go
    // below them.
    orderForm->insertRow(0, QStringLiteral("Номер:"), eNomer);
    orderForm->insertRow(1, QStringLiteral("Дата:"), eDate);
    orderForm->addRow(QStringLiteral("Бележка:"), eNote);
    orderForm->addRow(QString(), chkPrn);
    orderForm->addRow(QString(), chkExt);

    eServName = new QComboBox;
    eServName->setObjectName(QStringLiteral("eServName"));
    eServName->setEditable(true);
    eServName->setInsertPolicy(QComboBox::NoInsert);
    eServAdres = common::ui::named(new QLineEdit, "eServAdres");
    bRecExp = common::ui::commandButton("bRecExp", QStringLiteral("&Изпрати"));
    bCancel = common::ui::commandButton("bCancel", QStringLiteral("&Без изпращане"));
    pExport = new QGroupBox(QStringLiteral("Изпращане към външен сервиз"));
    pExport->setObjectName(QStringLiteral("pExport"));
    auto *exportForm = new QFormLayout(pExport);
    exportForm->addRow(QStringLiteral("Сервиз:"), eServName);
    exportForm->addRow(QStringLiteral("Адрес:"), eServAdres);
    auto *exportButtons = new QHBoxLayout;
    exportButtons->addStretch();
    exportButtons->addWidget(bRecExp);
    exportButtons->addWidget(bCancel);
    exportForm->addRow(exportButtons);
    // Hidden until openSendOut shows it after a save.
    pExport->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    // The form scrolls on a small screen; its buttons stay in sight.
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(m_device);
    formLayout->addWidget(pExport);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(form));
    layout->addLayout(buttons);
    // Room is left for the form, the button row, and 40 pixels of margin each way.
    setPreferredSize(form->sizeHint() + QSize(40, btnRec->sizeHint().height() + 40));

    connect(btnRec, &QPushButton::clicked, this, &TsrPor::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrPor::btnCancelClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TsrPor::BitBtn2Click);
    connect(bRecExp, &QPushButton::clicked, this, &TsrPor::bRecExpClick);
    connect(bCancel, &QPushButton::clicked, this, &TsrPor::bCancelClick);
    followWorkshopAddress(kit(), m_services.sendOut, eServName, eServAdres);
    // The lookup runs under attempt, so a failure is reported rather than lost when the focus
    // moves on.
    onLeave(eClientName, [this] { attempt([this] { clientNameLeft(); }); });
    // Enter in the last field goes to "Запис" (once the key is done with, so that it
    // does not press it as well).
    connect(m_device->defectMoreField(), &QLineEdit::returnPressed, this, [this] {
        // A zero-delay timer moves the focus only after this Return key has been handled.
        QTimer::singleShot(0, btnRec, qOverload<>(&QWidget::setFocus));
    });
    // Each pair links one widget to the next, so Tab goes through the client fields and then into
    // the device.
    const QList<QWidget *> tabOrder{eClientName, eClientAdres, eClientPhone, eClientEmail, m_device->firstField()};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // A second chain runs from the device's last field through the order fields and buttons to the
    // send-out panel.
    const QList<QWidget *> after{m_device->lastField(), eNomer, eNote, chkPrn, chkExt, btnRec, btnCancel, BitBtn2,
                                 eServName, eServAdres, bRecExp, bCancel};
    for (qsizetype i = 1; i < after.size(); ++i)
        setTabOrder(after[i - 1], after[i]);
    offerReturningClients();
    eClientName->setFocus();
}

void TsrPor::offerReturningClients()
{
    // Typing a phone offers the clients seen before with that number; choosing one (arrows
    // and Enter, or the mouse) fills the name, address and phones as that client's newest
    // order has them.
    m_knownModel = new QStandardItemModel(this);
    m_knownClients = new QCompleter(m_knownModel, this);
    m_knownClients->setObjectName(QStringLiteral("knownClients"));
    // Unfiltered completion shows every row of the model, and knownClientsFor rebuilds the model
    // on each edit. Each row's UserRole holds the phones, +1 the name and +2 the address.
    m_knownClients->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_knownClients->setCompletionRole(Qt::UserRole);
    m_knownClients->setWidget(eClientPhone);
    // textEdited fires only on typing, so the setText calls in the activation handler do not start
    // a new lookup.
    connect(eClientPhone, &QLineEdit::textEdited, this, &TsrPor::knownClientsFor);
    connect(m_knownClients, qOverload<const QModelIndex &>(&QCompleter::activated), this, [this](const QModelIndex &index) {
        eClientName->setText(index.data(Qt::UserRole + 1).toString());
        eClientAdres->setText(index.data(Qt::UserRole + 2).toString());
        eClientPhone->setText(index.data(Qt::UserRole).toString());
    });
}

// The list is rebuilt from scratch on each edit; a failed or empty lookup hides the popup.
void TsrPor::knownClientsFor(const QString &typedPhone)
{
    const auto clients = attempt([&] { return m_services.returningClients.find(typedPhone); });
    m_knownModel->clear();
    if (!clients || clients->isEmpty()) {
        m_knownClients->popup()->hide();
        return;
    }
    for (const KnownClient &c : *clients) {
        // A row reads as name, address and phones joined by " - ", then "(поръчка № 123 от " with
        // the date of the client's last visit, e.g. "Иван - София - 0888 (поръчка № 123 от …)".
        auto *item = new QStandardItem(c.name + QStringLiteral(" - ") + c.address + QStringLiteral(" - ") + c.phones
                                       + QStringLiteral(" (поръчка № ") + QString::number(c.lastOrder) + QStringLiteral(" от ")
                                       + core::dateText(c.lastVisit) + u')');
        item->setData(c.phones, Qt::UserRole);
        item->setData(c.name, Qt::UserRole + 1);
        item->setData(c.address, Qt::UserRole + 2);
        item->setEditable(false);
        m_knownModel->appendRow(item);
    }
    m_knownClients->complete();
}

bool TsrPor::prepare()
{
    // The result is an optional inside the attempt's result: the outer one is empty on failure,
    // the inner one when no number is proposed.
    const auto proposed = attempt([this] { return m_reception.proposedNumber(); });
    if (!proposed)
        return false;
    if (*proposed) {
        eNomer->setText(QString::number(**proposed));
        // The proposed number becomes the saved state, so it alone is not counted as unsaved
        // input.
        markInputSaved();
        return true;
    }
    // With no number to propose, the user gives the first number. Cancelling keeps the screen from
    // opening.
    const auto number = askStartNumber(this, kit());
    if (!number)
        return false;
    eNomer->setText(QString::number(*number));
    markInputSaved();
    return true;
}

// Asks until the text parses as a start number or the dialog is cancelled. Each bad entry shows
// the parse error and asks again.
std::optional<qint64> askStartNumber(QWidget *parent, common::ui::ScreenKit &kit)
{
    for (;;) {
        const auto typed = kit.dialogs.text(parent, QStringLiteral("Първа поръчка"),
                                            QStringLiteral("Въведете стартов номер на поръчка"));
        if (!typed)
            return std::nullopt;
        const auto number = Reception::parseStartNumber(*typed);
        if (number)
            return *number;
        kit.refuse(number.error());
    }
}

void TsrPor::forVisit(qint64 visitId, const QString &client, const QString &address)
{
    // The visit id goes out with the form as visitId; client and address can still be edited.
    m_visit = visitId;
    eClientName->setText(client);
    eClientAdres->setText(address);
}

ReceptionForm TsrPor::form() const
{
    ReceptionForm f;
    // Empty or unparsable text becomes 0, since toLongLong gives 0 on failure.
    f.number = eNomer->text().toLongLong();
    f.clientName = eClientName->text();
    f.clientAddress = eClientAdres->text();
    f.clientPhones = eClientPhone->text();
    f.clientEmail = eClientEmail->text();
    // The device fields fill their part of the form between the client fields and the note.
    m_device->fill(f);
    f.note = eNote->text();
    f.sendOut = chkExt->isChecked();
    f.visitId = m_visit;
    return f;
}

void TsrPor::btnRecClick()
{
    // Moving the focus first lets the leave handler of the field being left, such as the firm
    // lookup, change the fields before they are read.
    btnRec->setFocus(); // the leave handlers of the field being left run first
    const ReceptionForm f = form();
    // The save runs with the device's answers to its questions; a refusal or failure leaves the
    // form open and editable.
    const auto saved = attemptAsking(m_device->answers(),
                                     [&](const core::Answers &answers) { return m_reception.save(f, answers); });
    if (!saved)
        return;
    m_saved = *saved;
    // What is printed and shown is the number actually stored.
    eNomer->setText(QString::number(m_saved));
    // Both buttons are disabled so the same order cannot be saved twice or cancelled after it is
    // stored.
    btnRec->setEnabled(false);
    btnCancel->setEnabled(false);
    if (chkPrn->isChecked())
        printCard();
    // The send-out is checked against the reception again, since the box may be hidden yet its
    // value still read.
    if (f.sendOut && m_reception.maySendOut()) {
        chkExt->setEnabled(false);
        openSendOut();
        markInputSaved(); // the order is stored; what follows is the send-out
    } else {
        accept();
    }
}

void TsrPor::btnCancelClick()
{
    reject();
}

void TsrPor::printCard()
{
    // The card shows the order as it was stored, not as the form holds it.
    const auto values = attempt([this] { return m_services.cardOfOrder(m_saved); });
    // Nothing is printed when the lookup fails or the order has no card.
    if (values && *values)
        printServiceCard(this, kit(), **values);
}

void TsrPor::openSendOut()
{
    const auto choice = attempt([this] { return m_services.sendOut.choice(m_saved); });
    if (!choice)
        return;
    showSendOutChoice(*choice, eServName, eServAdres);
    // Every group box but the send-out panel is disabled, so after the save only the workshop
    // choice can still change.
    for (QGroupBox *box : findChildren<QGroupBox *>())
        if (box != pExport)
            box->setEnabled(false);
    pExport->show();
    eServName->setFocus();
}

void TsrPor::bRecExpClick()
{
    // The screen closes only when the send succeeds; otherwise the panel stays open to try again
    // or skip.
    if (attempt([this] { return m_services.sendOut.send(m_saved, eServName->currentText(), eServAdres->text()); }))
        accept();
}

void TsrPor::bCancelClick()
{
    accept(); // the order stays saved, in the workshop
}

void TsrPor::BitBtn2Click()
{
    const QString path = kit().dialogs.openFileName(this, QStringLiteral("Сервизна поръчка"), QString());
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const auto parsed = ServiceOrderFile::load(path);
    if (!parsed) {
        refuse(parsed.error());
        return;
    }
    const ServiceOrderFile &order = *parsed;
    // A blank external number cannot tell orders apart, so it is not checked.
    if (!order.externalNumber.isEmpty()) {
        // A failed lookup stops the load without filling anything.
        const auto entered = attempt([&] { return m_reception.externalNumberExists(order.externalNumber); });
        if (!entered)
            return;
        if (*entered) {
            prompt().warning(kMessage, QStringLiteral("Тази поръчка вече е въведена!"));
            return;
        }
    }
    ReceptionForm device;
    // Only the device part is copied; the file's external number goes into the fiscal field.
    device.fiscal = order.externalNumber;
    device.promised = order.promised;
    device.brand = order.brand;
    device.model = order.model;
    device.serial = order.serial;
    device.accessories = order.accessories;
    device.defectMore = order.defect;
    m_device->takeFromFile(device);
    eClientName->setText(order.clientName);
    eClientAdres->setText(order.clientAddress);
    eClientPhone->setText(order.clientPhones);
    eNote->setText(order.note);
}

void TsrPor::scannerCode(const QString &code)
{
    m_device->scannerCode(code);
}

void TsrPor::setFirmChooser(PickFirm pick)
{
    m_pickFirm = std::move(pick);
    // The button is shown only when a non-empty chooser is set, which is why btnFirmsClick checks
    // it again.
    btnFirms->setVisible(bool(m_pickFirm));
}

void TsrPor::btnFirmsClick()
{
    if (!m_pickFirm)
        return;
    // The chooser starts from the typed name; an empty result leaves the name as it was.
    const auto name = m_pickFirm(eClientName->text());
    if (!name)
        return;
    eClientName->setText(*name);
    // A chosen firm gets the same lookup as leaving the name field, so its address and phones are
    // filled in.
    attempt([this] { clientNameLeft(); });
}

void TsrPor::clientNameLeft()
{
    // The name is trimmed before the lookup; a blank name looks nothing up.
    const QString name = eClientName->text().trimmed();
    if (name.isEmpty())
        return;
    // A firm found by name overwrites the address and phones, and the focus skips ahead to the
    // device. With no match, everything stays as typed.
    if (const auto firm = m_reception.findFirm(name)) {
        eClientAdres->setText(firm->address);
        eClientPhone->setText(firm->phones);
        m_device->firstField()->setFocus();
    }
}

} // namespace orders
