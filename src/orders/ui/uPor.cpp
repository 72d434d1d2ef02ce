#include "orders/ui/uPor.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace orders {

namespace {

const QString kMessage = QStringLiteral("Съобщение");

QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox *comboBox(const char *name, bool editable)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Runs a handler when a field loses the focus.
class LeaveFilter : public QObject
{
public:
    LeaveFilter(QObject *parent, std::function<void()> onLeave)
        : QObject(parent)
        , m_onLeave(std::move(onLeave))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLeave();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

void onLeave(QWidget *field, std::function<void()> handler)
{
    field->installEventFilter(new LeaveFilter(field, std::move(handler)));
}

} // namespace

const QStringList &TsrPor::accessoryItems()
{
    static const QStringList items{QStringLiteral("Батерия"), QStringLiteral("Капак"),   QStringLiteral("Зарядно"),
                                   QStringLiteral("Слушалки"), QStringLiteral("Кабел"), QStringLiteral("Карта памет"),
                                   QStringLiteral("SIM карта"), QStringLiteral("Калъф"), QStringLiteral("Кутия")};
    return items;
}

TsrPor::TsrPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_reception(services.reception)
{
    setObjectName(QStringLiteral("srPor"));
    setWindowTitle(QStringLiteral("Приемане на поръчка"));
    buildForm();
    setFields({{QStringLiteral("number"), eNomer},
               {QStringLiteral("clientName"), eClientName},
               {QStringLiteral("clientAddress"), eClientAdres},
               {QStringLiteral("clientPhones"), eClientPhone},
               {QStringLiteral("article"), eArt},
               {QStringLiteral("brand"), eMarka},
               {QStringLiteral("model"), eModels},
               {QStringLiteral("serial"), eSerial},
               {QStringLiteral("symptomLines"), addDefect},
               {QStringLiteral("workshop"), eServName}});
    attempt([this] { fillLists(); });
    syncAccessoryTicks();
    m_scanner = m_services.openScanner();
    if (m_scanner)
        connect(m_scanner.get(), &devices::BarcodeScanner::scanned, this, &TsrPor::scannerCode);
}

TsrPor::~TsrPor() = default;

void TsrPor::buildForm()
{
    eNomer = lineEdit("eNomer");
    eNomer->setValidator(new QIntValidator(int(kFirstOrderNumber), int(kLastOrderNumber), eNomer));
    eDate = lineEdit("eDate");
    eDate->setReadOnly(true);
    eDate->setFocusPolicy(Qt::NoFocus); // shown, not edited: no stop on the way through the form
    eDate->setText(core::dateText(kit().clock.today()));
    eClientName = lineEdit("eClientName");
    eClientAdres = lineEdit("eClientAdres");
    eClientPhone = lineEdit("eClientPhone");
    eClientAdres->setText(QStringLiteral("-"));
    eClientPhone->setText(QStringLiteral("-"));
    eArt = comboBox("eArt", true);
    eMarka = comboBox("eMarka", true);
    eModels = comboBox("eModels", true);
    eSerial = lineEdit("eSerial");
    if (m_reception.serialIsImei())
        eSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eSerial));
    chkImei = new QCheckBox(QStringLiteral("&Марка и модел по IMEI"));
    chkImei->setObjectName(QStringLiteral("chkImei"));
    eMaden = lineEdit("eMaden");
    eMaden->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\p{L}0-9-]*")), eMaden));
    eSaveCode = lineEdit("eSaveCode");
    eSaveCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), eSaveCode));
    eHardID = lineEdit("eHardID");
    eSoftVer = lineEdit("eSoftVer");
    eHardVer = lineEdit("eHardVer");
    eAksPop = lineEdit("eAksPop");
    eAksPop->setText(QStringLiteral("Батерия; "));
    chkAcc = new QListWidget;
    chkAcc->setObjectName(QStringLiteral("chkAcc"));
    for (const QString &item : accessoryItems()) {
        auto *row = new QListWidgetItem(item, chkAcc);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    chkAcc->setMaximumHeight(110);
    eDefect = new QPlainTextEdit;
    eDefect->setObjectName(QStringLiteral("eDefect"));
    eDefect->setReadOnly(true);
    eDefect->setMaximumHeight(70);
    addDefect = common::ui::commandButton("addDefect", QStringLiteral("&Добави симптом..."));
    eDefectMore = lineEdit("eDefectMore");
    eFiscal = lineEdit("eFiscal");
    BitBtn1 = common::ui::commandButton("BitBtn1", QStringLiteral("Пров&ери"));
    eNote = lineEdit("eNote");
    cmbClerk = comboBox("cmbClerk", false);
    cmbWarr = comboBox("cmbWarr", false);
    cmbGarant = comboBox("cmbGarant", false);
    cmbType = comboBox("cmbType", false);
    cmbType->addItems({QStringLiteral("Нормален"), QStringLiteral("Бърз"), QStringLiteral("Експресен")});
    backDate = new QDateEdit;
    backDate->setObjectName(QStringLiteral("backDate"));
    backDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    backDate->setCalendarPopup(true);
    backDate->setMinimumDate(kit().clock.today()); // never promised before today
    cmbDlv = comboBox("cmbDlv", false);
    cmbDlv->addItems(Reception::deliveryWays());
    cmbWarClient = comboBox("cmbWarClient", false);
    cmbWarClient->addItems(Reception::receptionCodes());
    lbDlv = new QLabel(QStringLiteral("Получена:"));
    lbWarClient = new QLabel(QStringLiteral("Код при приемане:"));
    chkPrn = new QCheckBox(QStringLiteral("Печат на &сервизна карта"));
    chkPrn->setObjectName(QStringLiteral("chkPrn"));
    chkPrn->setChecked(true);
    chkExt = new QCheckBox(QStringLiteral("Изпращане към &външен сервиз"));
    chkExt->setObjectName(QStringLiteral("chkExt"));
    chkExt->setVisible(m_reception.maySendOut());
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (F2)"));
    // Saved from the keyboard by its keys, or by Enter once the focus is on it; a
    // scanner's Enter in a field saves nothing (no button is the default).
    btnRec->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, btnRec, &QPushButton::click);
    btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    btnCheck = common::ui::commandButton("btnCheck", QStringLiteral("&Предишни ремонти"));
    BitBtn2 = common::ui::commandButton("BitBtn2", QStringLiteral("Зареди от &файл..."));

    auto *client = new QGroupBox(QStringLiteral("Клиент"));
    auto *clientForm = new QFormLayout(client);
    btnFirms = common::ui::commandButton("btnFirms", QStringLiteral("&Фирми..."));
    btnFirms->setToolTip(QStringLiteral("Избор на регистриран клиент"));
    btnFirms->hide();
    connect(btnFirms, &QPushButton::clicked, this, &TsrPor::btnFirmsClick);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(eClientName, 1);
    nameRow->addWidget(btnFirms);
    clientForm->addRow(QStringLiteral("Име:"), nameRow);
    clientForm->addRow(QStringLiteral("Адрес:"), eClientAdres);
    clientForm->addRow(QStringLiteral("Телефони:"), eClientPhone);

    auto *device = new QGroupBox(QStringLiteral("Апарат"));
    auto *deviceForm = new QFormLayout(device);
    deviceForm->addRow(QStringLiteral("Артикул:"), eArt);
    deviceForm->addRow(QStringLiteral("Марка:"), eMarka);
    deviceForm->addRow(QStringLiteral("Модел:"), eModels);
    auto *serialRow = new QHBoxLayout;
    serialRow->addWidget(eSerial, 1);
    serialRow->addWidget(chkImei);
    deviceForm->addRow(QStringLiteral("Сериен номер:"), serialRow);
    lbImeiHint = new QLabel(QStringLiteral("Контролната цифра не отговаря на IMEI: проверете номера."));
    lbImeiHint->setObjectName(QStringLiteral("lbImeiHint"));
    lbImeiHint->setStyleSheet(QStringLiteral("color: #a04000;"));
    lbImeiHint->hide();
    deviceForm->addRow(QString(), lbImeiHint);
    deviceForm->addRow(QStringLiteral("Произведен:"), eMaden);
    deviceForm->addRow(QStringLiteral("Код за защита:"), eSaveCode);
    deviceForm->addRow(QStringLiteral("Хардуерен номер:"), eHardID);
    deviceForm->addRow(QStringLiteral("Софтуер / хардуер:"), [this] {
        auto *row = new QHBoxLayout;
        row->addWidget(eSoftVer);
        row->addWidget(eHardVer);
        return row;
    }());

    auto *defect = new QGroupBox(QStringLiteral("Аксесоари и повреда"));
    auto *defectForm = new QFormLayout(defect);
    defectForm->addRow(QStringLiteral("Аксесоари:"), eAksPop);
    defectForm->addRow(QString(), chkAcc);
    defectForm->addRow(QStringLiteral("Повреда:"), eDefect);
    defectForm->addRow(QString(), addDefect);
    defectForm->addRow(QStringLiteral("Още за повредата:"), eDefectMore);

    auto *order = new QGroupBox(QStringLiteral("Поръчка"));
    auto *orderForm = new QFormLayout(order);
    orderForm->addRow(QStringLiteral("Номер:"), eNomer);
    orderForm->addRow(QStringLiteral("Дата:"), eDate);
    auto *fiscalRow = new QHBoxLayout;
    fiscalRow->addWidget(eFiscal, 1);
    fiscalRow->addWidget(BitBtn1);
    orderForm->addRow(QStringLiteral("Външен номер:"), fiscalRow);
    orderForm->addRow(QStringLiteral("Техник:"), cmbClerk);
    orderForm->addRow(QStringLiteral("Гаранция:"), cmbWarr);
    orderForm->addRow(QStringLiteral("Гарант:"), cmbGarant);
    orderForm->addRow(QStringLiteral("Приоритет:"), cmbType);
    orderForm->addRow(QStringLiteral("Срок:"), backDate);
    orderForm->addRow(lbDlv, cmbDlv);
    orderForm->addRow(lbWarClient, cmbWarClient);
    orderForm->addRow(QStringLiteral("Бележка:"), eNote);
    orderForm->addRow(QString(), chkPrn);
    orderForm->addRow(QString(), chkExt);

    eServName = comboBox("eServName", true);
    eServAdres = lineEdit("eServAdres");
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
    pExport->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(client, 0, 0);
    grid->addWidget(device, 1, 0);
    grid->addWidget(order, 0, 1, 2, 1);
    grid->addWidget(defect, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCheck);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    // The form scrolls on a small screen; its buttons stay in sight.
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addLayout(grid);
    formLayout->addWidget(pExport);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(form));
    layout->addLayout(buttons);
    setPreferredSize(form->sizeHint() + QSize(40, btnRec->sizeHint().height() + 40));

    connect(btnRec, &QPushButton::clicked, this, &TsrPor::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrPor::btnCancelClick);
    connect(btnCheck, &QPushButton::clicked, this, &TsrPor::btnCheckClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TsrPor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TsrPor::BitBtn2Click);
    connect(addDefect, &QPushButton::clicked, this, &TsrPor::addDefectClick);
    connect(bRecExp, &QPushButton::clicked, this, &TsrPor::bRecExpClick);
    connect(bCancel, &QPushButton::clicked, this, &TsrPor::bCancelClick);
    connect(eArt, &QComboBox::currentTextChanged, this, &TsrPor::articleChanged);
    connect(eMarka, &QComboBox::currentTextChanged, this, &TsrPor::brandChanged);
    connect(cmbWarr, &QComboBox::currentIndexChanged, this, &TsrPor::warrantyChanged);
    connect(cmbType, &QComboBox::currentIndexChanged, this, &TsrPor::priorityChanged);
    connect(eSerial, &QLineEdit::textChanged, this, &TsrPor::serialChanged);
    connect(chkImei, &QCheckBox::clicked, this, [this](bool on) { m_services.rememberImeiLookUp(on); });
    connect(chkAcc, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { accessoryToggled(chkAcc->row(item)); });
    connect(eAksPop, &QLineEdit::textEdited, this, &TsrPor::syncAccessoryTicks);
    followWorkshopAddress(kit(), m_services.sendOut, eServName, eServAdres);
    onLeave(eClientName, [this] { attempt([this] { clientNameLeft(); }); });
    onLeave(eArt, [this] { confirmCatalogueName(eArt); });
    onLeave(eMarka, [this] { confirmCatalogueName(eMarka); });
    onLeave(eModels, [this] { confirmCatalogueName(eModels); });
    // Enter in the last field goes to "Запис" (once the key is done with, so that it
    // does not press it as well).
    connect(eDefectMore, &QLineEdit::returnPressed, this, [this] {
        QTimer::singleShot(0, btnRec, qOverload<>(&QWidget::setFocus));
    });
    const QList<QWidget *> tabOrder{eClientName, eClientAdres, eClientPhone, eArt,     eMarka,   eModels,  eSerial,
                                 chkImei,     eMaden,       eSaveCode,    eHardID,  eSoftVer, eHardVer, eNomer,
                                 eFiscal,     BitBtn1,      cmbClerk,     cmbWarr,  cmbGarant, cmbType, backDate,
                                 cmbDlv,      cmbWarClient, eNote,        chkPrn,   chkExt,   eAksPop,  chkAcc,
                                 addDefect,   eDefectMore,  btnRec,       btnCancel, btnCheck, BitBtn2, eServName,
                                 eServAdres,  bRecExp,      bCancel};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    eClientName->setFocus();
}

void TsrPor::fillLists()
{
    cmbClerk->clear();
    cmbClerk->addItem(QStringLiteral("Без избор"), qint64(0));
    m_technicians = m_reception.technicians();
    for (const Technician &t : m_technicians)
        cmbClerk->addItem(t.name, t.id);
    eArt->clear();
    eArt->addItems(m_services.devices.articles());
    eMarka->clear();
    eMarka->addItems(m_services.devices.brands());
    eMarka->setCurrentText(QString());
    const QStringList guarantors = m_reception.guarantors();
    cmbGarant->clear();
    cmbGarant->addItems(guarantors);
    cmbWarr->clear();
    for (WarrantyType type : receptionWarrantyTypes(!guarantors.isEmpty()))
        cmbWarr->addItem(warrantyReceptionText(type), code(type));
    eArt->setCurrentText(QStringLiteral("GSM"));
    cmbWarr->setCurrentIndex(0);
    cmbType->setCurrentIndex(0);
    backDate->setDate(promisedDate(kit().clock.today(), Priority::Normal));
    articleChanged();
    brandChanged();
    warrantyChanged();
}

bool TsrPor::prepare()
{
    const auto proposed = attempt([this] { return m_reception.proposedNumber(); });
    if (!proposed)
        return false;
    if (*proposed) {
        eNomer->setText(QString::number(**proposed));
        markInputSaved();
        return true;
    }
    const auto number = askStartNumber(this, kit());
    if (!number)
        return false;
    eNomer->setText(QString::number(*number));
    markInputSaved();
    return true;
}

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
    m_visit = visitId;
    eClientName->setText(client);
    eClientAdres->setText(address);
}

ReceptionForm TsrPor::form() const
{
    ReceptionForm f;
    f.number = eNomer->text().toLongLong();
    f.clientName = eClientName->text();
    f.clientAddress = eClientAdres->text();
    f.clientPhones = eClientPhone->text();
    f.article = eArt->currentText();
    f.brand = eMarka->currentText();
    f.model = eModels->currentText();
    f.serial = eSerial->text();
    f.yearMade = eMaden->text();
    f.saveCode = eSaveCode->text();
    f.hardwareId = eHardID->text();
    f.softVersion = eSoftVer->text();
    f.hardVersion = eHardVer->text();
    f.accessories = eAksPop->text();
    const QString defect = eDefect->toPlainText();
    f.symptomLines = defect.isEmpty() ? QStringList{} : defect.split(u'\n');
    f.defectMore = eDefectMore->text();
    f.fiscal = eFiscal->text();
    f.note = eNote->text();
    f.technicianId = cmbClerk->currentData().toLongLong();
    f.warranty = warrantyTypeFromCode(cmbWarr->currentData().toLongLong()).value_or(WarrantyType::NonWarranty);
    f.guarantor = cmbGarant->isEnabled() ? cmbGarant->currentText() : QString();
    f.priority = priorityFromCode(cmbType->currentIndex()).value_or(Priority::Normal);
    f.promised = backDate->date();
    f.delivery = cmbDlv->currentText();
    f.codeGet = cmbWarClient->currentText();
    f.lookUpByImei = chkImei->isChecked();
    f.sendOut = chkExt->isChecked();
    f.visitId = m_visit;
    return f;
}

void TsrPor::btnRecClick()
{
    btnRec->setFocus(); // the leave handlers of the field being left run first
    const ReceptionForm f = form();
    const auto saved = attemptAsking(m_answers, [&](const core::Answers &answers) { return m_reception.save(f, answers); });
    if (!saved)
        return;
    m_saved = *saved;
    // What is printed and shown is the number actually stored.
    eNomer->setText(QString::number(m_saved));
    btnRec->setEnabled(false);
    btnCancel->setEnabled(false);
    if (chkPrn->isChecked())
        printCard();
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
    if (values && *values)
        printServiceCard(this, kit(), **values);
}

void TsrPor::openSendOut()
{
    const auto choice = attempt([this] { return m_services.sendOut.choice(m_saved); });
    if (!choice)
        return;
    showSendOutChoice(*choice, eServName, eServAdres);
    for (QGroupBox *box : findChildren<QGroupBox *>())
        if (box != pExport)
            box->setEnabled(false);
    BitBtn1->setEnabled(false);
    pExport->show();
    eServName->setFocus();
}

void TsrPor::bRecExpClick()
{
    if (attempt([this] { return m_services.sendOut.send(m_saved, eServName->currentText(), eServAdres->text()); }))
        accept();
}

void TsrPor::bCancelClick()
{
    accept(); // the order stays saved, in the workshop
}

void TsrPor::btnCheckClick()
{
    const QString article = eArt->currentText().trimmed();
    const QString brand = eMarka->currentText().trimmed();
    const QString model = eModels->currentText().trimmed();
    const QString serial = eSerial->text().trimmed();
    if (article.isEmpty() || brand.isEmpty() || model.isEmpty() || serial.isEmpty()) {
        eArt->setFocus();
        return;
    }
    const auto text = attempt([&] { return m_reception.previousRepairs(article, brand, model, serial); });
    if (!text)
        return;
    if (text->isEmpty()) {
        prompt().information(kMessage, QStringLiteral("Няма предишни ремонти"));
        return;
    }
    TfrmPrevious viewer(*text, kit(), this);
    viewer.exec();
}

void TsrPor::BitBtn1Click()
{
    const auto exists = attempt([this] { return m_reception.externalNumberExists(eFiscal->text()); });
    if (exists && *exists)
        prompt().warning(kMessage, QStringLiteral("Поръчка с този външен номер вече е въведена"));
}

void TsrPor::BitBtn2Click()
{
    const QString path = kit().dialogs.openFileName(this, QStringLiteral("Сервизна поръчка"), QString());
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
        const auto entered = attempt([&] { return m_reception.externalNumberExists(order.externalNumber); });
        if (!entered)
            return;
        if (*entered) {
            prompt().warning(kMessage, QStringLiteral("Тази поръчка вече е въведена!"));
            return;
        }
    }
    eFiscal->setText(order.externalNumber);
    backDate->setDate(allowedPromisedDate(order.promised, kit().clock.today()));
    eClientName->setText(order.clientName);
    eClientAdres->setText(order.clientAddress);
    eClientPhone->setText(order.clientPhones);
    eMarka->setCurrentText(order.brand);
    eModels->setCurrentText(order.model);
    eSerial->setText(order.serial);
    eAksPop->setText(order.accessories);
    syncAccessoryTicks();
    eDefect->setPlainText(order.defect);
    eNote->setText(order.note);
}

void TsrPor::addDefectClick()
{
    TfrmSymp picker(m_services, kit(), TfrmSymp::Mode::Picker, this);
    if (picker.exec() != QDialog::Accepted || !picker.chosen())
        return;
    const DefectCode &symptom = *picker.chosen();
    eDefect->appendPlainText(reception::defectLine(symptom.description, symptom.marka, symptom.code));
}

void TsrPor::scannerCode(const QString &code)
{
    eSerial->setText(code);
}

void TsrPor::confirmCatalogueName(QComboBox *field)
{
    field->setCurrentText(field->currentText().trimmed());
    const CatalogueEntry entry = field == eArt ? CatalogueEntry::Article
                                 : field == eMarka ? CatalogueEntry::Brand
                                                   : CatalogueEntry::Model;
    const ReceptionForm f = form();
    const auto question = attempt([&] { return m_reception.catalogueQuestion(f, entry); });
    if (!question || !*question || m_answers.contains((*question)->confirm))
        return;
    if (!kit().confirm(**question)) {
        field->setCurrentText(QString());
        field->setFocus();
        return;
    }
    // The name joins the catalogue with the order, in its transaction.
    m_answers.insert((*question)->confirm);
    const QString name = field->currentText();
    field->addItem(name);
    field->setCurrentText(name);
}

void TsrPor::refillModels()
{
    const QString current = eModels->currentText();
    eModels->clear();
    attempt([this] { eModels->addItems(m_services.devices.models(eMarka->currentText().trimmed())); });
    eModels->setCurrentText(current);
}

void TsrPor::articleChanged()
{
    const bool applies = Reception::imeiLookUpApplies(eArt->currentText());
    chkImei->setVisible(applies);
    chkImei->setChecked(applies && m_services.imeiLookUpPreferred());
}

void TsrPor::brandChanged()
{
    refillModels();
    const bool siemens = m_reception.showsBrandLists(eMarka->currentText());
    for (QWidget *w : {static_cast<QWidget *>(lbDlv), static_cast<QWidget *>(cmbDlv), static_cast<QWidget *>(lbWarClient),
                       static_cast<QWidget *>(cmbWarClient)})
        w->setVisible(siemens);
    cmbDlv->setCurrentIndex(0);
    cmbWarClient->setCurrentIndex(0);
    warrantyChanged();
}

void TsrPor::warrantyChanged()
{
    const auto type = warrantyTypeFromCode(cmbWarr->currentData().toLongLong()).value_or(WarrantyType::NonWarranty);
    cmbGarant->setEnabled(type == WarrantyType::Guarantor);
    // The reception code follows the warranty while the brand's lists are shown.
    if (cmbWarClient->isVisibleTo(this))
        cmbWarClient->setCurrentText(Reception::receptionCodeFor(type));
}

void TsrPor::priorityChanged()
{
    backDate->setDate(
        promisedDate(kit().clock.today(), priorityFromCode(cmbType->currentIndex()).value_or(Priority::Normal)));
}

void TsrPor::serialChanged(const QString &text)
{
    lbImeiHint->setVisible(Reception::imeiCheckDigitWrong(text));
    if (!Reception::imeiLookUpApplies(eArt->currentText()) || !chkImei->isChecked())
        return;
    const auto found = attempt([&] { return m_reception.lookUpImeiPrefix(text); });
    if (found && *found) {
        const DeviceModel &device = **found;
        if (eMarka->findText(device.brand) < 0)
            eMarka->addItem(device.brand);
        eMarka->setCurrentText(device.brand);
        refillModels();
        eModels->setCurrentText(device.model);
    }
}

void TsrPor::setFirmChooser(PickFirm pick)
{
    m_pickFirm = std::move(pick);
    btnFirms->setVisible(bool(m_pickFirm));
}

void TsrPor::btnFirmsClick()
{
    if (!m_pickFirm)
        return;
    const auto name = m_pickFirm(eClientName->text());
    if (!name)
        return;
    eClientName->setText(*name);
    attempt([this] { clientNameLeft(); });
}

void TsrPor::clientNameLeft()
{
    const QString name = eClientName->text().trimmed();
    if (name.isEmpty())
        return;
    if (const auto firm = m_reception.findFirm(name)) {
        eClientAdres->setText(firm->address);
        eClientPhone->setText(firm->phones);
        eArt->setFocus();
    }
}

void TsrPor::accessoryToggled(int row)
{
    if (m_syncingAccessories || row < 0)
        return;
    const QListWidgetItem *item = chkAcc->item(row);
    eAksPop->setText(item->checkState() == Qt::Checked ? reception::addAccessory(eAksPop->text(), item->text())
                                                       : reception::removeAccessory(eAksPop->text(), item->text()));
}

void TsrPor::syncAccessoryTicks()
{
    m_syncingAccessories = true;
    const QStringList ticked = reception::tickedAccessories(eAksPop->text(), accessoryItems());
    for (int i = 0; i < chkAcc->count(); ++i)
        chkAcc->item(i)->setCheckState(ticked.contains(chkAcc->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    m_syncingAccessories = false;
}

} // namespace orders
