/*
 * The settings screen has two tabs: the settings form and the data wipe. Form values such as the
 * fee, currency, delivery prices, technician pay and printer are compared against the m_clean
 * snapshot; the Save button stores them together, and until then the wipe tab is hidden and
 * closing is refused. Switches such as IMEI checking, publishing, automatic archive and the
 * barcode scanner are written the moment they change. m_loading keeps the handlers quiet while
 * load fills the controls, and m_wiping keeps undo and close off while a wipe runs. Switching
 * databases and a finished wipe both record m_reopen and then close the screen.
 */
#include "admin/ui/uNastr.h"

#include "admin/Services.h"
#include "admin/ui/CopyProgressWindow.h"
#include "admin/ui/uArhiv.h"
#include "admin/ui/uComPort.h"
#include "common/ui/DialogHost.h"
#include "common/ui/MoneyEdit.h"
#include "common/ui/uHelp.h"
#include "common/ui/uMess.h"
#include "core/Clock.h"
#include "devices/BarcodeScanner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace admin {

using common::ui::named;

// publishChanged may be empty; it is checked before each call. The screen owns the barcode scanner
// it tests with.
TsrNastr::TsrNastr(Services &services, common::ui::ScreenKit &kit, std::function<void()> publishChanged,
                   QWidget *parent)
    : Screen(kit, parent)
    , m_settings(services.settings)
    , m_wipe(services.wipe)
    , m_services(services)
    , m_publishChanged(std::move(publishChanged))
    , m_scanner(std::make_unique<devices::BarcodeScanner>())
    , m_pages(named(new QTabWidget, "PageControl1"))
    , m_settingsPage(named(new QWidget, "TabSheet1"))
    , m_wipePage(named(new QWidget, "TabSheet2"))
    , m_fee(named(new common::ui::MoneyEdit, "eTaksa"))
    , m_prices(named(new QComboBox, "cmbPrices"))
    , m_currency(named(new QComboBox, "cmbVal"))
    , m_serialNumbers(named(new QCheckBox(QStringLiteral("Серийни номера на доставените части")), "chkSN"))
    , m_fixedSum(named(new QCheckBox(QStringLiteral("Фиксирана сума за работа")), "chkAllJobs"))
    , m_sumAllJobs(named(new common::ui::MoneyEdit, "eAllJobs"))
    , m_sumWarJobs(named(new common::ui::MoneyEdit, "eWarJobs"))
    , m_jobs(named(new QComboBox, "cmbJobs"))
    , m_percentage(named(new QCheckBox(QStringLiteral("Процент от цената на операциите")), "chkProcent"))
    , m_checkImei(named(new QCheckBox(QStringLiteral("Проверка на IMEI при приемане")), "chkIMEI"))
    , m_matrix(named(new QRadioButton(QStringLiteral("Матричен принтер (текст)")), "Radio1"))
    , m_windows(named(new QRadioButton(QStringLiteral("Принтер на системата")), "Radio2"))
    , m_publish(named(new QCheckBox(QStringLiteral("Публикуване на поръчките в Интернет")), "chkPublish"))
    , m_autoArchive(named(new QCheckBox(QStringLiteral("Автоматичен архив при изход")), "chkArhive"))
    , m_barcode(named(new QCheckBox(QStringLiteral("Баркод скенер")), "chkBarcode"))
    , m_port(common::ui::commandButton("ComPort", QStringLiteral("Настройка на порта...")))
    , m_scannerTest(named(new QPlainTextEdit, "Memo1"))
    , m_database(named(new QLineEdit, "eDatabase"))
    , m_browse(common::ui::commandButton("btnDatabase", QStringLiteral("Файл...")))
    , m_server(common::ui::commandButton("btnServer", QStringLiteral("Сървър...")))
    , m_copyToServer(common::ui::commandButton("btnCopyToServer", QStringLiteral("Копие в сървър...")))
    , m_list(named(new QListWidget, "chkList"))
    , m_all(named(new QCheckBox(QStringLiteral("Избери всички")), "CheckBox1"))
    , m_clear(common::ui::commandButton("btnClear", QStringLiteral("Изтриване на данните")))
    , m_wipeText(named(new QLabel, "Label1"))
    , m_wipeBar(named(new QProgressBar, "ProgressBar1"))
    , m_save(common::ui::commandButton("BitBtn1", QStringLiteral("Запис (Ctrl+S)")))
    , m_undo(common::ui::commandButton("BitBtn2", QStringLiteral("Отмяна на промените")))
    , m_close(common::ui::commandButton("BitBtn3", QStringLiteral("Затваряне")))
{
    setObjectName(QStringLiteral("srNastr"));
    setWindowTitle(QStringLiteral("Настройки"));
    // Ctrl+S triggers Save, like a click on the button.
    m_save->setShortcut(QKeySequence::Save);
    setFields({{QStringLiteral("currency"), m_currency}, {QStringLiteral("database"), m_browse}});

    buildSettingsPage(m_settingsPage);
    buildWipePage(m_wipePage);
    // The settings page is wrapped so it can scroll when the window is smaller than the form.
    m_pages->addTab(common::ui::scrolling(m_settingsPage), QStringLiteral("&Настройки"));
    m_pages->addTab(m_wipePage, QStringLiteral("&Изтриване на данни"));

    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помощ (F1)"));
    help->setShortcut(QKeySequence::HelpContents);
    // F1 opens the help for this screen's topic.
    connect(help, &QPushButton::clicked, this, [this] { common::openHelp(helpTopic(), this); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &TsrNastr::BitBtn1Click);
    connect(m_undo, &QPushButton::clicked, this, &TsrNastr::BitBtn2Click);
    connect(m_close, &QPushButton::clicked, this, &TsrNastr::BitBtn3Click);

    // Whatever is saved together marks the screen modified.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_fee), static_cast<QLineEdit *>(m_sumAllJobs),
                            static_cast<QLineEdit *>(m_sumWarJobs)})
        connect(edit, &QLineEdit::textChanged, this, &TsrNastr::updateState);
    // Currency is not connected here, because its change first goes through currencyChanged and
    // the currency check.
    for (QComboBox *box : {m_prices, m_jobs})
        connect(box, &QComboBox::currentIndexChanged, this, &TsrNastr::updateState);
    connect(m_currency, &QComboBox::currentIndexChanged, this, &TsrNastr::currencyChanged);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{m_serialNumbers, m_matrix, m_windows})
        connect(button, &QAbstractButton::toggled, this, &TsrNastr::updateState);
    // Each pay box reports itself, so payControlsChanged knows which of the two to uncheck.
    connect(m_fixedSum, &QCheckBox::toggled, this, [this] { payControlsChanged(m_fixedSum); });
    connect(m_percentage, &QCheckBox::toggled, this, [this] { payControlsChanged(m_percentage); });

    // The switches act at once.
    connect(m_checkImei, &QCheckBox::toggled, this, [this](bool on) {
        // Guarded so that load's setChecked does not write the stored value back.
        if (!m_loading)
            attempt([&] { m_settings.setCheckImei(on); });
    });
    // The publish switch is stored first and then reported to the owner through the callback.
    connect(m_publish, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_settings.setPublish(on);
        if (m_publishChanged)
            m_publishChanged();
    });
    connect(m_autoArchive, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_settings.setAutoArchive(on);
    });
    // The port button follows the box even during loading. A user change is stored; turning the
    // scanner on opens the port without a failure warning, and turning it off closes the port.
    connect(m_barcode, &QCheckBox::toggled, this, [this](bool on) {
        m_port->setEnabled(on);
        if (m_loading)
            return;
        m_settings.setBarcodeScanner(on);
        if (on)
            openPort(false);
        else
            m_scanner->close();
    });
    // Incoming bytes are decoded as Latin-1 and appended at the end of the test box.
    connect(m_scanner.get(), &devices::BarcodeScanner::received, this, [this](const QByteArray &bytes) {
        m_scannerTest->moveCursor(QTextCursor::End);
        m_scannerTest->insertPlainText(QString::fromLatin1(bytes));
    });
    connect(m_port, &QPushButton::clicked, this, &TsrNastr::btnPortClick);
    connect(m_browse, &QPushButton::clicked, this, &TsrNastr::btnDatabaseClick);
    connect(m_server, &QPushButton::clicked, this, &TsrNastr::btnServerClick);
    connect(m_copyToServer, &QPushButton::clicked, this, &TsrNastr::btnCopyToServerClick);

    // load runs after all connections exist and fills the controls under m_loading.
    load();
    setPreferredSize(QSize(900, 560));
}

TsrNastr::~TsrNastr() = default;

void TsrNastr::buildSettingsPage(QWidget *page)
{
    m_prices->addItems({QStringLiteral("Продажна цена при доставка"), QStringLiteral("Без продажна цена при доставка")});
    // Index 0 is leva only and index 1 is three currencies; currencyChanged checks only index 0.
    m_currency->addItems({QStringLiteral("Само лева"), QStringLiteral("Лева, USD и EUR")});
    m_jobs->addItems({QStringLiteral("за всяка операция"), QStringLiteral("веднъж за поръчката")});
    for (QComboBox *box : {m_prices, m_currency, m_jobs}) {
        // Each box keeps room for at least 14 characters, however short its current text.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(14);
    }
    m_scannerTest->setReadOnly(true);
    m_scannerTest->setPlaceholderText(QStringLiteral("Проба на скенера: сканираният код се появява тук"));
    m_scannerTest->setMaximumHeight(60);
    m_database->setReadOnly(true);

    auto *orders = new QGroupBox(QStringLiteral("Поръчки и доставки"));
    auto *ordersForm = new QFormLayout(orders);
    ordersForm->addRow(QStringLiteral("&Такса за поръчка:"), m_fee);
    ordersForm->addRow(QStringLiteral("&Валути:"), m_currency);
    ordersForm->addRow(QStringLiteral("Цени при &доставка:"), m_prices);
    ordersForm->addRow(m_serialNumbers);
    ordersForm->addRow(m_checkImei);

    auto *pay = new QGroupBox(QStringLiteral("Заплащане на техниците"));
    auto *payForm = new QFormLayout(pay);
    payForm->addRow(m_fixedSum);
    payForm->addRow(QStringLiteral("&Негаранционна поръчка:"), m_sumAllJobs);
    payForm->addRow(QStringLiteral("&Гаранционна поръчка:"), m_sumWarJobs);
    payForm->addRow(QStringLiteral("Сумата се дава:"), m_jobs);
    payForm->addRow(m_percentage);

    auto *printer = new QGroupBox(QStringLiteral("Печат на документи"));
    auto *printerLayout = new QVBoxLayout(printer);
    printerLayout->addWidget(m_matrix);
    printerLayout->addWidget(m_windows);

    auto *workstation = new QGroupBox(QStringLiteral("Това работно място"));
    auto *wsLayout = new QGridLayout(workstation);
    wsLayout->addWidget(m_publish, 0, 0, 1, 2);
    wsLayout->addWidget(m_autoArchive, 1, 0, 1, 2);
    wsLayout->addWidget(m_barcode, 2, 0);
    wsLayout->addWidget(m_port, 2, 1);
    wsLayout->addWidget(m_scannerTest, 3, 0, 1, 2);

    auto *database = new QGroupBox(QStringLiteral("База данни"));
    auto *dbLayout = new QHBoxLayout(database);
    dbLayout->addWidget(m_database, 1);
    dbLayout->addWidget(m_browse);
    dbLayout->addWidget(m_server);
    dbLayout->addWidget(m_copyToServer);

    auto *grid = new QGridLayout(page);
    auto *left = new QVBoxLayout;
    left->addWidget(orders);
    left->addWidget(printer);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(pay);
    right->addWidget(workstation);
    right->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(database, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // Tab order follows the settings page top to bottom, left column before right, and ends with
    // the database buttons.
    const QList<QWidget *> order{m_fee, m_currency, m_prices, m_serialNumbers, m_checkImei, m_fixedSum, m_sumAllJobs,
                                 m_sumWarJobs, m_jobs, m_percentage, m_matrix, m_windows, m_publish, m_autoArchive,
                                 m_barcode, m_port, m_scannerTest, m_database, m_browse, m_server, m_copyToServer};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TsrNastr::buildWipePage(QWidget *page)
{
    // One check item per wipe group. The item's row equals the group's position in
    // WipeChoice::groups, which is the index that m_choice.tick and m_choice.ticked use.
    for (const WipeGroup &group : WipeChoice::groups()) {
        auto *item = new QListWidgetItem(group.caption, m_list);
        item->setCheckState(Qt::Unchecked);
    }
    m_wipeText->hide();
    m_wipeBar->hide();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Отбележете данните, които да бъдат изтрити:")));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_all);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_wipeText, 1);
    bottom->addStretch();
    bottom->addWidget(m_clear);
    layout->addLayout(bottom);
    layout->addWidget(m_wipeBar);

    // A tick goes into m_choice, and showChoice then redraws every item from it, since ticking one
    // group may change the others.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_loading)
            return;
        m_choice.tick(m_list->row(item), item->checkState() == Qt::Checked);
        showChoice();
    });
    // Select all ticks or clears every group through m_choice and then redraws the list.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_choice.tickAll(on);
        showChoice();
    });
    connect(m_clear, &QPushButton::clicked, this, &TsrNastr::btnClearClick);
}

void TsrNastr::showChoice()
{
    // The setCheckState calls below raise itemChanged; the raised flag makes the handler ignore
    // them, and the previous value is restored afterwards.
    const bool was = m_loading;
    m_loading = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setCheckState(m_choice.ticked(i) ? Qt::Checked : Qt::Unchecked);
        // A group that another ticked group needs cannot be cleared by itself.
        item->setFlags(m_choice.locked(i) ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled);
    }
    m_loading = was;
}

void TsrNastr::load()
{
    // While loading, none of the handlers writes or reacts.
    m_loading = true;
    m_pages->setCurrentIndex(0);
    // Every load starts the wipe page with nothing ticked.
    m_choice.clear();
    m_all->setChecked(false);
    showChoice();
    m_scanner->close();
    const auto loaded = attempt([this] {
        struct Loaded
        {
            SettingsForm form;
            SettingsSwitches switches;
            QString database;
        };
        // The three reads are grouped so that one attempt covers them all; if any of them fails,
        // the controls keep what they showed before.
        return Loaded{m_settings.load(), m_settings.switches(), m_settings.databaseLocation()};
    });
    if (loaded) {
        // The snapshot that isModified compares the form against.
        m_clean = loaded->form;
        showForm(loaded->form);
        m_publish->setChecked(loaded->switches.publish);
        m_autoArchive->setChecked(loaded->switches.autoArchive);
        m_barcode->setChecked(loaded->switches.barcodeScanner);
        m_checkImei->setChecked(loaded->switches.checkImei);
        m_database->setText(loaded->database);
    }
    // Set directly because setChecked raises no toggled signal when the value is unchanged.
    m_port->setEnabled(m_barcode->isChecked());
    m_loading = false;
    // Run after loading ends so the currency check can act and change the box.
    currencyChanged();
    // What the guard changed is shown, not saved, until the user saves.
    m_clean.currency = readForm().currency;
    // The save, undo, close and tab states are computed here, because the handlers were silent
    // while loading.
    updateState();
    markInputSaved();
}

void TsrNastr::showForm(const SettingsForm &form)
{
    m_fee->setAmount(form.fee);
    // Any stored value other than 1 shows as the first item; for example, a stored 2 selects index
    // 0.
    m_prices->setCurrentIndex(form.prices == 1 ? 1 : 0);
    m_currency->setCurrentIndex(form.currency == 1 ? 1 : 0);
    m_serialNumbers->setChecked(form.serialNumbers);
    m_sumAllJobs->setAmount(form.sumAllJobs);
    m_sumWarJobs->setAmount(form.sumWarJobs);
    m_fixedSum->setChecked(form.fixedSum);
    m_percentage->setChecked(form.percentage);
    m_jobs->setCurrentIndex(form.fixedSumOnce == 1 ? 1 : 0);
    (form.matrixPrinter ? m_matrix : m_windows)->setChecked(true);
    // Passing null only sets which pay controls are enabled and clears neither box.
    payControlsChanged(nullptr);
}

SettingsForm TsrNastr::readForm() const
{
    SettingsForm form;
    // A fee field without a valid amount reads as a default Money value; the two pay sums below do
    // the same.
    form.fee = m_fee->amount().value_or(core::Money());
    form.prices = m_prices->currentIndex();
    form.currency = m_currency->currentIndex();
    form.serialNumbers = m_serialNumbers->isChecked();
    form.sumAllJobs = m_sumAllJobs->amount().value_or(core::Money());
    form.sumWarJobs = m_sumWarJobs->amount().value_or(core::Money());
    form.fixedSum = m_fixedSum->isChecked();
    form.percentage = m_percentage->isChecked();
    form.fixedSumOnce = m_jobs->currentIndex();
    form.matrixPrinter = m_matrix->isChecked();
    return form;
}

void TsrNastr::payControlsChanged(QCheckBox *changed)
{
    // The fixed sum and the percentage exclude each other.
    if (changed && changed->isChecked())
        (changed == m_fixedSum ? m_percentage : m_fixedSum)->setChecked(false);
    // The two sums and the way the sum is given are editable only with the fixed sum checked.
    const bool fixed = m_fixedSum->isChecked();
    m_sumAllJobs->setEnabled(fixed);
    m_sumWarJobs->setEnabled(fixed);
    m_jobs->setEnabled(fixed);
    updateState();
}

void TsrNastr::currencyChanged()
{
    if (m_loading)
        return;
    // Leva only, index 0, needs the settings' consent. If the check refuses or fails, the box goes
    // back to index 1, which raises this handler again with nothing left to check.
    if (m_currency->currentIndex() == 0 && !attempt([this] { return m_settings.checkCurrency(0); }))
        m_currency->setCurrentIndex(1);
    updateState();
}

bool TsrNastr::isModified() const
{
    // Only the form fields count as changes; the switches are already stored and do not.
    return readForm() != m_clean;
}

void TsrNastr::updateState()
{
    if (m_loading)
        return;
    // Save needs a change. Undo needs a change and no wipe running, close needs no change and no
    // wipe, and the wipe tab is hidden while changes are unsaved.
    const bool modified = isModified();
    m_save->setEnabled(modified);
    m_undo->setEnabled(modified && !m_wiping);
    m_close->setEnabled(!modified && !m_wiping);
    m_pages->setTabVisible(1, !modified);
}

void TsrNastr::BitBtn1Click()
{
    const SettingsForm form = readForm();
    // After a refused save, the snapshot and the form stay as they are.
    if (!attempt([&] { return m_settings.save(form); })) {
        // Leva only cannot be saved while parts were bought in other currencies.
        currencyChanged();
        return;
    }
    // The saved form becomes the new snapshot, so the screen reads as unchanged.
    m_clean = form;
    updateState();
    markInputSaved();
}

void TsrNastr::BitBtn2Click()
{
    // Undo reloads everything from the stored settings.
    load();
}

void TsrNastr::BitBtn3Click()
{
    reject();
}

void TsrNastr::reject()
{
    // With unsaved changes or a running wipe, closing is refused and the settings tab is brought
    // forward instead.
    if (isModified() || m_wiping) {
        m_pages->setCurrentIndex(0);
        return;
    }
    closeDiscarding();
}

void TsrNastr::openPort(bool reportFailure)
{
    m_scannerTest->clear();
    // A failure to open the port is reported only when the caller asks for it.
    if (!m_scanner->open(m_settings.portSettings()) && reportFailure)
        prompt().warning(QStringLiteral("Съобщение"), QStringLiteral("Този COM-порт се използва от друга програма!"));
}

void TsrNastr::btnPortClick()
{
    // The port is closed while its settings are edited, then opened again with whatever settings
    // are stored, whether the dialog was accepted or cancelled.
    m_scanner->close();
    TfrmComPort dialog(m_settings.port(), this);
    if (dialog.exec() == QDialog::Accepted)
        attempt([&] { m_settings.setPort(dialog.port()); });
    openPort(true);
}

void TsrNastr::btnDatabaseClick()
{
    // A cancelled dialog yields an empty path, and switchTo ignores that.
    switchTo(kit().dialogs.openFileName(this, QStringLiteral("База данни"),
                                        QStringLiteral("База данни (*.sv *.SV);;Всички файлове (*)"),
                                        m_settings.proposedDatabaseFile()));
}

void TsrNastr::btnServerClick()
{
    const auto typed = kit().dialogs.text(this, QStringLiteral("База данни на сървър"),
                                          QStringLiteral("Адрес (postgresql://потребител@сървър:5432/база):"));
    if (typed)
        switchTo(*typed);
}

void TsrNastr::btnCopyToServerClick()
{
    const auto typed = kit().dialogs.text(this, QStringLiteral("Копие на базата данни в сървър"),
                                          QStringLiteral("Празна база данни (postgresql://потребител@сървър:5432/база):"));
    // An empty or blank address cancels the copy.
    if (!typed || typed->trimmed().isEmpty())
        return;
    // The screen is disabled while the copy runs, and the progress window is destroyed before the
    // screen is enabled again.
    setEnabled(false);
    auto progress = std::make_unique<CopyProgressWindow>(Settings::copyingText(), this);
    const auto location = attempt([&] { return m_settings.copyToServer(*typed, progress->progress()); });
    progress.reset();
    setEnabled(true);
    if (!location)
        return;
    prompt().information(QStringLiteral("Съобщение"),
                         QStringLiteral("Базата данни е копирана в сървъра и проверена.\n"
                                        "Работното място минава на нея; файлът остава непроменен."));
    // The workstation then moves to the location that copyToServer returned.
    switchTo(*location);
}

void TsrNastr::switchTo(const QString &chosen)
{
    // A blank choice changes nothing.
    if (chosen.trimmed().isEmpty())
        return;
    setEnabled(false);
    common::TfmMess wait(Settings::checkingText(), this);
    wait.show();
    // The wait message is given a chance to paint before the check blocks.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto location = attempt([&] { return m_settings.checkDatabase(chosen); });
    wait.close();
    setEnabled(true);
    if (!location)
        return;
    m_database->setText(*location);
    // The checked location is recorded for reopening before the screen closes without saving the
    // form.
    m_reopen = Reopen{*location, true};
    closeDiscarding();
}

void TsrNastr::btnClearClick()
{
    // With nothing ticked, the button does nothing.
    if (!m_choice.anyTicked())
        return;
    // The settings tab is hidden while the questions are asked, and restoreTab brings it back on
    // every early return.
    m_pages->setTabVisible(0, false);
    const auto restoreTab = [this] { m_pages->setTabVisible(0, true); };
    if (!kit().confirm(Wipe::question())) {
        restoreTab();
        return;
    }
    std::optional<QString> archiveFirst;
    // Archiving first is optional; choosing it and then cancelling the file dialog cancels the
    // wipe too.
    if (kit().confirm(Wipe::archiveQuestion())) {
        const auto target = kit().dialogs.saveFileName(this, m_services.archive.proposedPath(kit().clock.today()),
                                                       TsrArhiv::fileFilter(), QStringLiteral("srz"));
        if (!target) {
            restoreTab(); // no archive, no wipe
            return;
        }
        archiveFirst = target->path;
    }
    // While wiping, undo, close, the tabs and the list are disabled, and the progress replaces the
    // Clear button.
    m_wiping = true;
    m_undo->setEnabled(false);
    m_close->setEnabled(false);
    m_pages->tabBar()->setEnabled(false);
    m_list->setEnabled(false);
    m_all->setEnabled(false);
    m_clear->hide();
    m_wipeText->show();
    m_wipeBar->show();
    if (archiveFirst)
        m_wipeText->setText(QStringLiteral("Архивиране на базите данни"));
    // The archive notice is painted before the wipe starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool wiped = attempt([&] {
        // Each step reports its text and done out of total; for example, 3 of 12 sets the bar's
        // maximum to 12 and its value to 3.
        return m_wipe.run(m_choice, archiveFirst, [this](const QString &text, int done, int total) {
            m_wipeText->setText(text);
            m_wipeBar->setMaximum(total);
            m_wipeBar->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    m_wipeBar->hide();
    m_wiping = false;
    if (wiped) {
        m_wipeText->setText(Wipe::reopeningText());
        // After a wipe, the current database location is recorded for reopening, with the flag
        // false, and the screen closes.
        m_reopen = Reopen{m_services.location(), false};
        closeDiscarding();
        return;
    }
    // Nothing was deleted: the choice stays for another try.
    m_wipeText->hide();
    // The Clear button, the list, select all and the tabs come back, and updateState restores undo
    // and close.
    m_clear->show();
    m_list->setEnabled(true);
    m_all->setEnabled(true);
    m_pages->tabBar()->setEnabled(true);
    restoreTab();
    updateState();
}

} // namespace admin
