/*
 * The reception screen's block of device, accessory and defect, and order fields. The constructor
 * builds and lays out the widgets, wires their signals, then fills the lists from Services and
 * opens the barcode scanner. Changes ripple through handlers. The brand refills the models and
 * shows or hides the brand lists; the warranty enables the guarantor and sets the reception code;
 * the priority resets the promised date; the serial refreshes the history count and may look up
 * brand and model. fill copies everything into a ReceptionForm and takeFromFile does the reverse
 * for an order file. The accessory text and its tick list mirror each other through a guard flag.
 */
#include "orders/ui/DeviceFields.h"

#include "core/Clock.h"
#include "devices/BarcodeScanner.h"
#include "orders/ReceptionText.h"
#include "orders/Services.h"
#include "orders/ui/uDeviceHistory.h"
#include "orders/ui/uPrevious.h"
#include "orders/ui/uSymp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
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
#include <QShortcut>

namespace orders {

namespace {

// The caption of every prompt this block shows.
const QString kMessage = QStringLiteral("Съобщение");

// Each widget gets an object name so it can be found by name.
QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Typed text is not inserted into an editable list: a new catalogue name is added only after
// confirmCatalogueName has it confirmed.
QComboBox *comboBox(const char *name, bool editable)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Runs a handler when the focus leaves a field for another place of its window; not
// when the window itself loses the focus (another window comes up, or it is closing
// and being destroyed, its handlers' owner already gone) nor for a popup of its own.
class LeaveFilter : public QObject
{
public:
    // The field is the parent, so the filter and its handler are deleted together with the field.
    LeaveFilter(QObject *parent, std::function<void()> onLeave)
        : QObject(parent)
        , m_onLeave(std::move(onLeave))
    {
    }

protected:
    // The event is always passed on, so the field still handles its own focus loss.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_onLeave();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

} // namespace

// The filter is owned by the field; nothing needs to remove it.
void onLeave(QWidget *field, std::function<void()> handler)
{
    field->installEventFilter(new LeaveFilter(field, std::move(handler)));
}

// Built once. Its order is the order of the tick list's rows, and the same list decides which
// names in the accessory text are ticked.
const QStringList &DeviceFields::accessoryItems()
{
    static const QStringList items{QStringLiteral("Батерия"), QStringLiteral("Капак"),   QStringLiteral("Зарядно"),
                                   QStringLiteral("Слушалки"), QStringLiteral("Кабел"), QStringLiteral("Карта памет"),
                                   QStringLiteral("SIM карта"), QStringLiteral("Калъф"), QStringLiteral("Кутия")};
    return items;
}

DeviceFields::DeviceFields(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_reception(services.reception)
    , m_kit(kit)
{
    setObjectName(QStringLiteral("deviceFields"));
    eArt = comboBox("eArt", true);
    eMarka = comboBox("eMarka", true);
    eModels = comboBox("eModels", true);
    eSerial = lineEdit("eSerial");
    // With the serial treated as an IMEI only digits can be typed; otherwise any text is accepted.
    if (m_reception.serialIsImei())
        eSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eSerial));
    chkImei = new QCheckBox(QStringLiteral("&Марка и модел по IMEI"));
    chkImei->setObjectName(QStringLiteral("chkImei"));
    eMaden = lineEdit("eMaden");
    // Letters of any script, digits and hyphens.
    eMaden->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\p{L}0-9-]*")), eMaden));
    eSaveCode = lineEdit("eSaveCode");
    eSaveCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), eSaveCode));
    eHardID = lineEdit("eHardID");
    eSoftVer = lineEdit("eSoftVer");
    eHardVer = lineEdit("eHardVer");
    eAksPop = lineEdit("eAksPop");
    // This default text is applied to the ticks by the syncAccessoryTicks call at the end of the
    // constructor.
    eAksPop->setText(QStringLiteral("Батерия; "));
    chkAcc = new QListWidget;
    chkAcc->setObjectName(QStringLiteral("chkAcc"));
    for (const QString &item : accessoryItems()) {
        auto *row = new QListWidgetItem(item, chkAcc);
        // The rows must be user-checkable, or the ticks could not be changed by hand.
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
    btnCheck = common::ui::commandButton("btnCheck", QStringLiteral("&Предишни ремонти"));
    cmbClerk = comboBox("cmbClerk", false);
    cmbWarr = comboBox("cmbWarr", false);
    cmbGarant = comboBox("cmbGarant", false);
    cmbType = comboBox("cmbType", false);
    cmbType->addItems({QStringLiteral("Нормален"), QStringLiteral("Бърз"), QStringLiteral("Експресен")});
    backDate = new QDateEdit;
    backDate->setObjectName(QStringLiteral("backDate"));
    backDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    backDate->setCalendarPopup(true);
    backDate->setMinimumDate(kit.clock.today()); // never promised before today
    cmbDlv = comboBox("cmbDlv", false);
    cmbDlv->addItems(Reception::deliveryWays());
    cmbWarClient = comboBox("cmbWarClient", false);
    cmbWarClient->addItems(Reception::receptionCodes());
    lbDlv = new QLabel(QStringLiteral("Получена:"));
    lbWarClient = new QLabel(QStringLiteral("Код при приемане:"));

    auto *device = new QGroupBox(QStringLiteral("Апарат"));
    auto *deviceForm = new QFormLayout(device);
    deviceForm->addRow(QStringLiteral("Артикул:"), eArt);
    deviceForm->addRow(QStringLiteral("Марка:"), eMarka);
    deviceForm->addRow(QStringLiteral("Модел:"), eModels);
    // The device's earlier orders: their count beside its serial, the history on F6.
    btnHistory = common::ui::commandButton("btnHistory", QString());
    btnHistory->setToolTip(QStringLiteral("Предишни поръчки на апарата по сериен номер (F6)"));
    // With WidgetWithChildrenShortcut, F6 works while the focus is in any field of this block, not
    // only on the button.
    auto *historyKey = new QShortcut(QKeySequence(Qt::Key_F6), this);
    historyKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(historyKey, &QShortcut::activated, btnHistory, &QPushButton::click);
    connect(btnHistory, &QPushButton::clicked, this, &DeviceFields::btnHistoryClick);
    // The count starts at 0 until a serial is typed.
    showHistoryCount(0);
    btnHistory->setFocusPolicy(Qt::NoFocus); // F6 from any field; the tab order stays the form's
    auto *serialRow = new QHBoxLayout;
    serialRow->addWidget(eSerial, 1);
    serialRow->addWidget(btnHistory);
    deviceForm->addRow(QStringLiteral("Сериен номер:"), serialRow);
    deviceForm->addRow(QString(), chkImei);
    lbImeiHint = new QLabel(QStringLiteral("Контролната цифра не отговаря на IMEI: проверете номера."));
    lbImeiHint->setObjectName(QStringLiteral("lbImeiHint"));
    lbImeiHint->setStyleSheet(QStringLiteral("color: #a04000;"));
    lbImeiHint->hide();
    deviceForm->addRow(QString(), lbImeiHint);
    deviceForm->addRow(QStringLiteral("Произведен:"), eMaden);
    deviceForm->addRow(QStringLiteral("Код за защита:"), eSaveCode);
    deviceForm->addRow(QStringLiteral("Хардуерен номер:"), eHardID);
    auto *versions = new QHBoxLayout;
    versions->addWidget(eSoftVer);
    versions->addWidget(eHardVer);
    deviceForm->addRow(QStringLiteral("Софтуер / хардуер:"), versions);
    deviceForm->addRow(QString(), btnCheck);

    auto *defect = new QGroupBox(QStringLiteral("Аксесоари и повреда"));
    auto *defectForm = new QFormLayout(defect);
    defectForm->addRow(QStringLiteral("Аксесоари:"), eAksPop);
    defectForm->addRow(QString(), chkAcc);
    defectForm->addRow(QStringLiteral("Повреда:"), eDefect);
    defectForm->addRow(QString(), addDefect);
    defectForm->addRow(QStringLiteral("Още за повредата:"), eDefectMore);

    auto *order = new QGroupBox(QStringLiteral("Поръчка"));
    m_orderForm = new QFormLayout(order);
    auto *fiscalRow = new QHBoxLayout;
    fiscalRow->addWidget(eFiscal, 1);
    fiscalRow->addWidget(BitBtn1);
    m_orderForm->addRow(QStringLiteral("Външен номер:"), fiscalRow);
    m_orderForm->addRow(QStringLiteral("Техник:"), cmbClerk);
    m_orderForm->addRow(QStringLiteral("Гаранция:"), cmbWarr);
    m_orderForm->addRow(QStringLiteral("Гарант:"), cmbGarant);
    m_orderForm->addRow(QStringLiteral("Приоритет:"), cmbType);
    m_orderForm->addRow(QStringLiteral("Срок:"), backDate);
    m_orderForm->addRow(lbDlv, cmbDlv);
    m_orderForm->addRow(lbWarClient, cmbWarClient);

    // Cell (0,0) is left free for addAboveDevice. The order group spans rows 0 and 1 of column 1,
    // and the defect group spans both columns of row 2.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(device, 1, 0);
    m_grid->addWidget(order, 0, 1, 2, 1);
    m_grid->addWidget(defect, 2, 0, 1, 2);

    connect(btnCheck, &QPushButton::clicked, this, &DeviceFields::btnCheckClick);
    connect(BitBtn1, &QPushButton::clicked, this, &DeviceFields::BitBtn1Click);
    connect(addDefect, &QPushButton::clicked, this, &DeviceFields::addDefectClick);
    connect(eArt, &QComboBox::currentTextChanged, this, &DeviceFields::articleChanged);
    connect(eMarka, &QComboBox::currentTextChanged, this, &DeviceFields::brandChanged);
    connect(cmbWarr, &QComboBox::currentIndexChanged, this, &DeviceFields::warrantyChanged);
    connect(cmbType, &QComboBox::currentIndexChanged, this, &DeviceFields::priorityChanged);
    connect(eSerial, &QLineEdit::textChanged, this, &DeviceFields::serialChanged);
    connect(chkImei, &QCheckBox::clicked, this, [this](bool on) { m_services.rememberImeiLookUp(on); });
    connect(chkAcc, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { accessoryToggled(chkAcc->row(item)); });
    // textEdited fires only for typing, not for the setText in accessoryToggled, so a tick does
    // not set off a resync of all the ticks.
    connect(eAksPop, &QLineEdit::textEdited, this, &DeviceFields::syncAccessoryTicks);
    onLeave(eArt, [this] { confirmCatalogueName(eArt); });
    onLeave(eMarka, [this] { confirmCatalogueName(eMarka); });
    onLeave(eModels, [this] { confirmCatalogueName(eModels); });
    const QList<QWidget *> tabOrder{eArt,    eMarka,  eModels,  eSerial,   chkImei,      eMaden, eSaveCode,
                                    eHardID, eSoftVer, eHardVer, btnCheck, eFiscal,      BitBtn1, cmbClerk,
                                    cmbWarr, cmbGarant, cmbType, backDate, cmbDlv,       cmbWarClient, eAksPop,
                                    chkAcc,  addDefect, eDefectMore};
    // Each field is chained to the next, so Tab follows this list from eArt to eDefectMore.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The handlers are already connected, so filling fires them. When the lists cannot be read
    // they stay empty and the block is still built.
    attempt([this] { fillLists(); });
    syncAccessoryTicks();
    m_scanner = m_services.openScanner();
    // With no scanner, or a port that does not open, the serial is only typed.
    if (m_scanner)
        connect(m_scanner.get(), &devices::BarcodeScanner::scanned, this, &DeviceFields::scannerCode);
}

DeviceFields::~DeviceFields() = default;

void DeviceFields::addAboveDevice(QWidget *group)
{
    m_grid->addWidget(group, 0, 0);
}

QWidget *DeviceFields::firstField() const
{
    return eArt;
}

QWidget *DeviceFields::lastField() const
{
    return eDefectMore;
}

// The keys are the field names refusals carry, so a refusal's focus goes to the right widget. The
// symptom lines point at the add button because the defect text is read-only.
common::ui::Fields DeviceFields::fields() const
{
    return {{QStringLiteral("article"), eArt},     {QStringLiteral("brand"), eMarka},
            {QStringLiteral("model"), eModels},    {QStringLiteral("serial"), eSerial},
            {QStringLiteral("symptomLines"), addDefect}, {QStringLiteral("fiscal"), eFiscal}};
}

void DeviceFields::fillLists()
{
    cmbClerk->clear();
    // The first item stands for no technician, with id 0.
    cmbClerk->addItem(QStringLiteral("Без избор"), qint64(0));
    m_technicians = m_reception.technicians();
    for (const Technician &t : m_technicians)
        cmbClerk->addItem(t.name, t.id);
    eArt->clear();
    eArt->addItems(m_services.devices.articles());
    eMarka->clear();
    eMarka->addItems(m_services.devices.brands());
    // addItems into an empty combo makes the first brand current; clearing the text leaves the
    // brand for the clerk to choose.
    eMarka->setCurrentText(QString());
    const QStringList guarantors = m_reception.guarantors();
    cmbGarant->clear();
    cmbGarant->addItems(guarantors);
    cmbWarr->clear();
    // The position of each item equals its stored code, and the code is kept as item data as well,
    // which is what fill and warrantyChanged read.
    for (WarrantyType type : receptionWarrantyTypes(!guarantors.isEmpty()))
        cmbWarr->addItem(warrantyReceptionText(type), code(type));
    eArt->setCurrentText(QStringLiteral("GSM"));
    cmbWarr->setCurrentIndex(0);
    cmbType->setCurrentIndex(0);
    backDate->setDate(promisedDate(m_kit.clock.today(), Priority::Normal));
    // Clearing and refilling may or may not fire the change handlers, so they are called once more
    // here to make the dependent fields match the defaults whatever fired before.
    articleChanged();
    brandChanged();
    warrantyChanged();
}

void DeviceFields::fill(ReceptionForm &f) const
{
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
    // Splitting an empty text would give one empty line, so an empty defect gives no lines
    // instead.
    f.symptomLines = defect.isEmpty() ? QStringList{} : defect.split(u'\n');
    f.defectMore = eDefectMore->text();
    f.fiscal = eFiscal->text();
    f.technicianId = cmbClerk->currentData().toLongLong();
    // A missing or unknown code falls back to NonWarranty; the same fallback is used in
    // warrantyChanged.
    f.warranty = warrantyTypeFromCode(cmbWarr->currentData().toLongLong()).value_or(WarrantyType::NonWarranty);
    // The guarantor is taken only while its list is enabled, that is only for the guarantor's
    // warranty.
    f.guarantor = cmbGarant->isEnabled() ? cmbGarant->currentText() : QString();
    // The priority's code is the index of the three entries added in the constructor.
    f.priority = priorityFromCode(cmbType->currentIndex()).value_or(Priority::Normal);
    f.promised = backDate->date();
    f.delivery = cmbDlv->currentText();
    f.codeGet = cmbWarClient->currentText();
    f.lookUpByImei = chkImei->isChecked();
}

// The article, technician and warranty are left as they are. The promised date goes through
// allowedPromisedDate with today, since the date edit takes no date before today. setText does not
// fire textEdited, so the ticks are synced by hand after the accessory text is set.
void DeviceFields::takeFromFile(const ReceptionForm &f)
{
    // The file's defect is the defect text itself.
    QStringList defect = f.symptomLines;
    if (!f.defectMore.isEmpty())
        defect << f.defectMore;
    eFiscal->setText(f.fiscal);
    backDate->setDate(allowedPromisedDate(f.promised, m_kit.clock.today()));
    eMarka->setCurrentText(f.brand);
    eModels->setCurrentText(f.model);
    eSerial->setText(f.serial);
    eAksPop->setText(f.accessories);
    syncAccessoryTicks();
    eDefect->setPlainText(defect.join(u'\n'));
}

void DeviceFields::btnCheckClick()
{
    const QString article = eArt->currentText().trimmed();
    const QString brand = eMarka->currentText().trimmed();
    const QString model = eModels->currentText().trimmed();
    const QString serial = eSerial->text().trimmed();
    // All four are needed for the search; when any is blank the focus goes back to the first
    // field.
    if (article.isEmpty() || brand.isEmpty() || model.isEmpty() || serial.isEmpty()) {
        eArt->setFocus();
        return;
    }
    const auto text = attempt([&] { return m_reception.previousRepairs(article, brand, model, serial); });
    if (!text)
        return;
    // An empty text means no earlier repairs were found, not a failure: a failure gives nothing
    // and stops above.
    if (text->isEmpty()) {
        m_kit.prompt.information(kMessage, QStringLiteral("Няма предишни ремонти"));
        return;
    }
    TfrmPrevious viewer(*text, m_kit, window());
    viewer.exec();
}

void DeviceFields::showHistoryCount(qint64 count)
{
    btnHistory->setText(QStringLiteral("История: %1 (F6)").arg(count));
}

void DeviceFields::btnHistoryClick()
{
    const QString serial = eSerial->text().trimmed();
    if (serial.isEmpty()) {
        eSerial->setFocus();
        return;
    }
    DeviceHistory &history = m_services.deviceHistory;
    const auto repairs = attempt([&] { return history.repairs(serial); });
    if (!repairs)
        return;
    // Opening the history also corrects the count on the button to the repairs actually found.
    showHistoryCount(repairs->size());
    if (repairs->isEmpty()) {
        m_kit.prompt.information(kMessage, QStringLiteral("Няма предишни ремонти"));
        return;
    }
    TfrmDeviceHistory viewer(serial, *repairs, DeviceHistory::coverage(*repairs, m_kit.clock.today()), m_kit, window());
    viewer.exec();
}

void DeviceFields::BitBtn1Click()
{
    // Only a warning: the order can still be entered with a number that already exists.
    const auto exists = attempt([this] { return m_reception.externalNumberExists(eFiscal->text()); });
    if (exists && *exists)
        m_kit.prompt.warning(kMessage, QStringLiteral("Поръчка с този външен номер вече е въведена"));
}

void DeviceFields::addDefectClick()
{
    TfrmSymp picker(m_services, m_kit, TfrmSymp::Mode::Picker, window());
    if (picker.exec() != QDialog::Accepted || !picker.chosen())
        return;
    // The defect text is read-only, so picked symptoms, one line each, and takeFromFile are the
    // only ways it gets text.
    const DefectCode &symptom = *picker.chosen();
    eDefect->appendPlainText(reception::defectLine(symptom.description, symptom.marka, symptom.code));
}

void DeviceFields::scannerCode(const QString &code)
{
    // setText fires textChanged, so a scanned code goes through serialChanged like a typed one,
    // with the history count and the IMEI look-up.
    eSerial->setText(code);
}

void DeviceFields::confirmCatalogueName(QComboBox *field)
{
    // The name is trimmed before the question, so that "Nokia " and "Nokia" are the same entry.
    field->setCurrentText(field->currentText().trimmed());
    const CatalogueEntry entry = field == eArt ? CatalogueEntry::Article
                                 : field == eMarka ? CatalogueEntry::Brand
                                                   : CatalogueEntry::Model;
    // The whole form is passed because the question can depend on the other fields, for example
    // the brand of a model.
    ReceptionForm f;
    fill(f);
    const auto question = attempt([&] { return m_reception.catalogueQuestion(f, entry); });
    // Nothing is asked when the name is known, when the look-up fails, or when the same question
    // was confirmed before: m_answers keeps what has been confirmed.
    if (!question || !*question || m_answers.contains((*question)->confirm))
        return;
    // A refused name is cleared and the field keeps the focus, so no unconfirmed name stays in it.
    if (!m_kit.confirm(**question)) {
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

void DeviceFields::refillModels()
{
    // Clearing the list would clear the typed model too, so its text is saved and put back after
    // the models of the brand are loaded.
    const QString current = eModels->currentText();
    eModels->clear();
    attempt([this] { eModels->addItems(m_services.devices.models(eMarka->currentText().trimmed())); });
    eModels->setCurrentText(current);
}

void DeviceFields::articleChanged()
{
    // When the look-up does not apply to the article, the box is hidden and unchecked; otherwise
    // it starts from the workstation's stored preference.
    const bool applies = Reception::imeiLookUpApplies(eArt->currentText());
    chkImei->setVisible(applies);
    chkImei->setChecked(applies && m_services.imeiLookUpPreferred());
}

void DeviceFields::brandChanged()
{
    refillModels();
    const bool siemens = m_reception.showsBrandLists(eMarka->currentText());
    // The delivery and reception-code lists are shown only for brands that use them, and each
    // brand change resets them to their first entry.
    for (QWidget *w : {static_cast<QWidget *>(lbDlv), static_cast<QWidget *>(cmbDlv), static_cast<QWidget *>(lbWarClient),
                       static_cast<QWidget *>(cmbWarClient)})
        w->setVisible(siemens);
    cmbDlv->setCurrentIndex(0);
    cmbWarClient->setCurrentIndex(0);
    // Called after the visibility is set so that warrantyChanged sees the lists shown or hidden as
    // they now are.
    warrantyChanged();
}

void DeviceFields::warrantyChanged()
{
    const auto type = warrantyTypeFromCode(cmbWarr->currentData().toLongLong()).value_or(WarrantyType::NonWarranty);
    // Disabling the guarantor list also keeps its text out of fill.
    cmbGarant->setEnabled(type == WarrantyType::Guarantor);
    // The reception code follows the warranty while the brand's lists are shown.
    if (cmbWarClient->isVisibleTo(this))
        cmbWarClient->setCurrentText(Reception::receptionCodeFor(type));
}

void DeviceFields::priorityChanged()
{
    // Each change of priority recomputes the date from today, replacing any date chosen by hand.
    backDate->setDate(
        promisedDate(m_kit.clock.today(), priorityFromCode(cmbType->currentIndex()).value_or(Priority::Normal)));
}

void DeviceFields::serialChanged(const QString &text)
{
    // Every change of the text refreshes the hint and the earlier-order count, even when the
    // look-up is off.
    lbImeiHint->setVisible(Reception::imeiCheckDigitWrong(text));
    if (const auto earlier = attempt([&] { return m_services.deviceHistory.count(text); }))
        showHistoryCount(*earlier);
    if (!Reception::imeiLookUpApplies(eArt->currentText()) || !chkImei->isChecked())
        return;
    const auto found = attempt([&] { return m_reception.lookUpImeiPrefix(text); });
    if (found && *found) {
        const DeviceModel &device = **found;
        // A brand the list lacks is added first, so that the lookup's brand can become current.
        if (eMarka->findText(device.brand) < 0)
            eMarka->addItem(device.brand);
        eMarka->setCurrentText(device.brand);
        refillModels();
        eModels->setCurrentText(device.model);
    }
}

void DeviceFields::accessoryToggled(int row)
{
    // Ticks set by syncAccessoryTicks are ignored, and a row below 0 means no row of the list.
    if (m_syncingAccessories || row < 0)
        return;
    const QListWidgetItem *item = chkAcc->item(row);
    eAksPop->setText(item->checkState() == Qt::Checked ? reception::addAccessory(eAksPop->text(), item->text())
                                                       : reception::removeAccessory(eAksPop->text(), item->text()));
}

void DeviceFields::syncAccessoryTicks()
{
    // The flag is set for the loop so that each setCheckState, which fires itemChanged, does not
    // rewrite the accessory text.
    m_syncingAccessories = true;
    const QStringList ticked = reception::tickedAccessories(eAksPop->text(), accessoryItems());
    for (int i = 0; i < chkAcc->count(); ++i)
        chkAcc->item(i)->setCheckState(ticked.contains(chkAcc->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    m_syncingAccessories = false;
}

} // namespace orders
