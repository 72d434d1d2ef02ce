#include "orders/ui/uPor.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Prompt.h"
#include "orders/BarcodeScanner.h"
#include "orders/DefectCodes.h"
#include "orders/DeviceCatalogue.h"
#include "orders/ReceptionText.h"
#include "orders/ServiceOrderFile.h"
#include "staff/Session.h"
#include "store/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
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

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // A keyboard scanner ends its code with Enter: that must not save the order.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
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

TsrPor::TsrPor(Reception &reception, DeviceCatalogue &catalogue, core::Prompt &prompt, const core::Clock &clock,
               const staff::Session &session, Hooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_reception(reception)
    , m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_clock(clock)
    , m_session(session)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("srPor"));
    setWindowTitle(QStringLiteral("Приемане на поръчка"));
    buildForm();
    fillLists();
    syncAccessoryTicks();
    if (m_hooks.scanner)
        connect(m_hooks.scanner, &BarcodeScanner::scanned, this, &TsrPor::scannerCode);
}

void TsrPor::buildForm()
{
    eNomer = lineEdit("eNomer");
    eNomer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), eNomer));
    eDate = lineEdit("eDate");
    eDate->setReadOnly(true);
    eDate->setText(core::dateText(m_clock.today()));
    eClientName = lineEdit("eClientName");
    eClientAdres = lineEdit("eClientAdres");
    eClientPhone = lineEdit("eClientPhone");
    eClientAdres->setText(QStringLiteral("-"));
    eClientPhone->setText(QStringLiteral("-"));
    eArt = comboBox("eArt", true);
    eMarka = comboBox("eMarka", true);
    eModels = comboBox("eModels", true);
    eSerial = lineEdit("eSerial");
    if (m_hooks.checkImei)
        eSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eSerial));
    chkImei = new QCheckBox(QStringLiteral("Марка и модел по IMEI"));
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
    addDefect = button("addDefect", QStringLiteral("Добави симптом..."));
    eDefectMore = lineEdit("eDefectMore");
    eFiscal = lineEdit("eFiscal");
    BitBtn1 = button("BitBtn1", QStringLiteral("Провери"));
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
    backDate->setMinimumDate(m_clock.today()); // never promised before today
    cmbDlv = comboBox("cmbDlv", false);
    cmbDlv->addItems({QStringLiteral("Лично"), QStringLiteral("Куриер"), QStringLiteral("Дилър")});
    cmbWarClient = comboBox("cmbWarClient", false);
    cmbWarClient->addItems({QStringLiteral("Без код"), QStringLiteral("Гаранционен"), QStringLiteral("Следгаранционен"),
                            QStringLiteral("Платен ремонт")});
    lbDlv = new QLabel(QStringLiteral("Получена:"));
    lbWarClient = new QLabel(QStringLiteral("Код при приемане:"));
    chkPrn = new QCheckBox(QStringLiteral("Печат на сервизна карта"));
    chkPrn->setObjectName(QStringLiteral("chkPrn"));
    chkPrn->setVisible(bool(m_hooks.printCard));
    chkPrn->setChecked(bool(m_hooks.printCard));
    chkExt = new QCheckBox(QStringLiteral("Изпращане към външен сервиз"));
    chkExt->setObjectName(QStringLiteral("chkExt"));
    chkExt->setVisible(m_session.allows(staff::Right::OutsideServices));
    btnRec = button("btnRec", QStringLiteral("Запис"));
    btnCancel = button("btnCancel", QStringLiteral("Отказ"));
    btnCheck = button("btnCheck", QStringLiteral("Предишни ремонти"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Зареди от файл..."));
    BitBtn2->setVisible(bool(m_hooks.pickOrderFile));

    auto *client = new QGroupBox(QStringLiteral("Клиент"));
    auto *clientForm = new QFormLayout(client);
    clientForm->addRow(QStringLiteral("Име:"), eClientName);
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
    deviceForm->addRow(QStringLiteral("Произведен:"), eMaden);
    deviceForm->addRow(QStringLiteral("Код за защита:"), eSaveCode);
    deviceForm->addRow(QStringLiteral("Hardware ID:"), eHardID);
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
    bRecExp = button("bRecExp", QStringLiteral("Изпрати"));
    bCancel = button("bCancel", QStringLiteral("Без изпращане"));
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
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(pExport);
    layout->addLayout(buttons);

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
    connect(chkImei, &QCheckBox::clicked, this, [this](bool on) {
        if (m_hooks.rememberLookUpByImei)
            m_hooks.rememberLookUpByImei(on);
    });
    connect(chkAcc, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { accessoryToggled(chkAcc->row(item)); });
    connect(eAksPop, &QLineEdit::textEdited, this, &TsrPor::syncAccessoryTicks);
    connect(eServName, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (eServName->isEnabled())
            eServAdres->setText(m_reception.workshopAddress(name));
    });
    onLeave(eClientName, [this] { clientNameLeft(); });
    onLeave(eArt, [this] { confirmCatalogueName(eArt); });
    onLeave(eMarka, [this] { confirmCatalogueName(eMarka); });
    onLeave(eModels, [this] { confirmCatalogueName(eModels); });
    setTabOrder(eClientName, eClientAdres);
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
    eArt->addItems(m_catalogue.articles());
    eMarka->clear();
    eMarka->addItems(m_catalogue.brands());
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
    backDate->setDate(promisedDate(m_clock.today(), Priority::Normal));
    articleChanged();
    brandChanged();
    warrantyChanged();
}

bool TsrPor::prepare()
{
    if (const auto next = m_reception.proposedNumber()) {
        eNomer->setText(QString::number(*next));
        return true;
    }
    while (m_hooks.askStartNumber) {
        const auto typed = m_hooks.askStartNumber();
        if (!typed)
            return false;
        const auto number = Reception::parseStartNumber(*typed);
        if (number) {
            eNomer->setText(QString::number(*number));
            return true;
        }
        m_prompt.show(number.error());
    }
    return false;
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
    f.learnImeiPrefix = chkImei->isVisible() && chkImei->isChecked();
    f.sendOut = chkExt->isVisible() && chkExt->isChecked();
    return f;
}

void TsrPor::focusField(const QString &objectName)
{
    if (auto *field = findChild<QWidget *>(objectName)) {
        field->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
    }
}

void TsrPor::btnRecClick()
{
    btnRec->setFocus(); // the leave handlers of the field being left run first
    ReceptionForm f = form();
    if (const auto required = m_reception.checkRequired(f); !required) {
        m_prompt.show(required.error());
        focusField(required.error().field);
        return;
    }
    if (Reception::serialNeedsConfirmation(f, m_hooks.checkImei)
        && !m_prompt.question(kMessage, Reception::serialQuestion())) {
        focusField(QStringLiteral("eSerial"));
        return;
    }
    if (const auto defect = m_reception.checkDefect(f); !defect) {
        m_prompt.show(defect.error());
        focusField(defect.error().field);
        return;
    }
    try {
        const auto saved = m_reception.save(f, m_session.clerkId);
        if (!saved) {
            m_prompt.show(saved.error());
            focusField(saved.error().field);
            return;
        }
        m_saved = *saved;
    } catch (const store::DbError &e) {
        m_prompt.error(QStringLiteral("Грешка"), e.message());
        return;
    }
    // What is printed and shown is the number actually stored.
    eNomer->setText(QString::number(m_saved));
    btnRec->setEnabled(false);
    btnCancel->setEnabled(false);
    if (chkPrn->isVisible() && chkPrn->isChecked() && m_hooks.printCard)
        m_hooks.printCard(f, m_saved);
    if (f.sendOut) {
        chkExt->setEnabled(false);
        openSendOut();
    } else {
        accept();
    }
}

void TsrPor::btnCancelClick()
{
    reject();
}

void TsrPor::openSendOut()
{
    const bool guarantor = warrantyTypeFromCode(cmbWarr->currentData().toLongLong()) == WarrantyType::Guarantor;
    eServName->clear();
    if (guarantor) {
        eServName->addItem(cmbGarant->currentText());
        eServAdres->setText(m_reception.guarantorInfo(cmbGarant->currentText()));
    } else {
        eServName->addItems(m_reception.workshops());
        eServName->setCurrentText(QString());
        eServAdres->clear();
    }
    eServName->setEnabled(!guarantor);
    eServAdres->setEnabled(!guarantor);
    for (QGroupBox *box : findChildren<QGroupBox *>())
        if (box != pExport)
            box->setEnabled(false);
    BitBtn1->setEnabled(false);
    pExport->show();
    eServName->setFocus();
}

void TsrPor::bRecExpClick()
{
    try {
        const auto sent = m_reception.sendOut(m_saved, eServName->currentText(), eServAdres->text(), eServName->isEnabled());
        if (!sent) {
            m_prompt.show(sent.error());
            eServName->setFocus();
            return;
        }
    } catch (const store::DbError &e) {
        m_prompt.error(QStringLiteral("Грешка"), e.message());
        return;
    }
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
    const QString text = m_reception.previousRepairs(article, brand, model, serial);
    if (text.isEmpty())
        m_prompt.information(kMessage, QStringLiteral("Няма предишни ремонти"));
    else if (m_hooks.showPreviousRepairs)
        m_hooks.showPreviousRepairs(text);
}

void TsrPor::BitBtn1Click()
{
    if (m_reception.externalNumberExists(eFiscal->text()))
        m_prompt.warning(kMessage, QStringLiteral("Поръчка с този външен номер вече е въведена"));
}

void TsrPor::BitBtn2Click()
{
    const QString path = m_hooks.pickOrderFile ? m_hooks.pickOrderFile() : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    const auto parsed = file.open(QIODevice::ReadOnly) ? ServiceOrderFile::parse(file.readAll())
                                                       : ServiceOrderFile::parse({});
    if (!parsed) {
        m_prompt.show(parsed.error());
        return;
    }
    const ServiceOrderFile &order = *parsed;
    // A blank external number cannot tell orders apart, so it is not checked.
    if (!order.externalNumber.isEmpty() && m_reception.externalNumberExists(order.externalNumber)) {
        m_prompt.warning(kMessage, QStringLiteral("Тази поръчка вече е въведена!"));
        return;
    }
    eFiscal->setText(order.externalNumber);
    backDate->setDate(allowedPromisedDate(order.promised, m_clock.today()));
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
    if (!m_hooks.pickSymptom)
        return;
    if (const auto symptom = m_hooks.pickSymptom())
        eDefect->appendPlainText(reception::defectLine(symptom->description, symptom->marka, symptom->code));
}

void TsrPor::scannerCode(const QString &code)
{
    eSerial->setText(code);
}

bool TsrPor::confirmCatalogueName(QComboBox *field)
{
    const QString name = field->currentText().trimmed();
    field->setCurrentText(name);
    if (name.isEmpty())
        return true;
    const QString brand = eMarka->currentText().trimmed();
    const bool known = field == eArt    ? m_catalogue.hasArticle(name)
                       : field == eMarka ? m_catalogue.hasBrand(name)
                                         : m_catalogue.hasModel(brand, name);
    if (known)
        return true;
    const DeviceCatalogue::AddQuestion ask = field == eArt    ? DeviceCatalogue::articleQuestion(name)
                                             : field == eMarka ? DeviceCatalogue::brandQuestion(name)
                                                               : DeviceCatalogue::modelQuestion(brand, name);
    if (!m_prompt.question(ask.caption, ask.text)) {
        field->setCurrentText(QString());
        field->setFocus();
        return false;
    }
    if (field == eArt) {
        m_catalogue.addArticle(name);
        eArt->addItem(name);
    } else if (field == eMarka) {
        m_catalogue.addBrand(name);
        eMarka->addItem(name);
    } else {
        m_catalogue.addModel(brand, name);
        eModels->addItem(name);
    }
    field->setCurrentText(name);
    return true;
}

void TsrPor::refillModels()
{
    const QString current = eModels->currentText();
    eModels->clear();
    eModels->addItems(m_catalogue.models(eMarka->currentText().trimmed()));
    eModels->setCurrentText(current);
}

void TsrPor::articleChanged()
{
    const bool gsm = eArt->currentText() == QLatin1String("GSM");
    chkImei->setVisible(gsm);
    chkImei->setChecked(gsm && m_hooks.lookUpByImei);
}

void TsrPor::brandChanged()
{
    refillModels();
    const bool siemens = m_session.zorvina && eMarka->currentText() == QLatin1String("SIEMENS");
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
        cmbWarClient->setCurrentIndex(type == WarrantyType::NonWarranty ? 3 : 1);
}

void TsrPor::priorityChanged()
{
    backDate->setDate(promisedDate(m_clock.today(), priorityFromCode(cmbType->currentIndex()).value_or(Priority::Normal)));
}

void TsrPor::serialChanged(const QString &text)
{
    if (!chkImei->isVisibleTo(this) || !chkImei->isChecked())
        return;
    if (const auto found = m_reception.lookUpImeiPrefix(text)) {
        if (eMarka->findText(found->brand) < 0)
            eMarka->addItem(found->brand);
        eMarka->setCurrentText(found->brand);
        refillModels();
        eModels->setCurrentText(found->model);
    }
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
