#pragma once

#include "admin/Settings.h"
#include "admin/Wipe.h"
#include "common/ui/Screen.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace common::ui { class MoneyEdit; }
namespace devices { class BarcodeScanner; }

namespace admin {

class Services;

// The settings of the program and of this workstation, the database it works on, the
// scanner's port, and the wipe of chosen groups of data. What is saved together is
// saved by BitBtn1 (and undone by BitBtn2); the switches act the moment they change.
// While anything is unsaved the wipe page is hidden and the screen does not close.
class TsrNastr : public common::ui::Screen
{
    Q_OBJECT

public:
    // `publishChanged`: the main window shows or hides its export command.
    TsrNastr(Services &services, common::ui::ScreenKit &kit, std::function<void()> publishChanged, QWidget *parent);
    ~TsrNastr() override;

    static QString helpTopic() { return QStringLiteral("ОбщиНастройки"); }

    // Where the program must go on once the screen has closed: another database chosen
    // (`switched`), or this one opened again after a wipe.
    struct Reopen
    {
        QString location;
        bool switched = false;
    };
    const std::optional<Reopen> &reopenRequest() const { return m_reopen; }

    bool isModified() const;

public Q_SLOTS:
    void reject() override;

private Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void btnDatabaseClick();
    void btnServerClick();
    void btnCopyToServerClick();
    void btnPortClick();
    void btnClearClick();

private:
    void buildSettingsPage(QWidget *page);
    void buildWipePage(QWidget *page);
    void load();
    SettingsForm readForm() const;
    void showForm(const SettingsForm &form);
    void payControlsChanged(QCheckBox *changed);
    void currencyChanged();
    void updateState();
    void openPort(bool reportFailure);
    void switchTo(const QString &chosen);
    void showChoice();

    Settings &m_settings;
    Wipe &m_wipe;
    Services &m_services;
    std::function<void()> m_publishChanged;
    SettingsForm m_clean;
    WipeChoice m_choice;
    std::optional<Reopen> m_reopen;
    std::unique_ptr<devices::BarcodeScanner> m_scanner;
    bool m_loading = false;
    bool m_wiping = false;

    QTabWidget *m_pages;
    QWidget *m_settingsPage;
    QWidget *m_wipePage;
    common::ui::MoneyEdit *m_fee;
    QComboBox *m_prices;
    QComboBox *m_currency;
    QCheckBox *m_serialNumbers;
    QCheckBox *m_fixedSum;
    common::ui::MoneyEdit *m_sumAllJobs;
    common::ui::MoneyEdit *m_sumWarJobs;
    QComboBox *m_jobs;
    QCheckBox *m_percentage;
    QCheckBox *m_checkImei;
    QRadioButton *m_matrix;
    QRadioButton *m_windows;
    QCheckBox *m_publish;
    QCheckBox *m_autoArchive;
    QCheckBox *m_barcode;
    QPushButton *m_port;
    QPlainTextEdit *m_scannerTest;
    QLineEdit *m_database;
    QPushButton *m_browse;
    QPushButton *m_copyToServer;
    QPushButton *m_server;
    QListWidget *m_list;
    QCheckBox *m_all;
    QPushButton *m_clear;
    QLabel *m_wipeText;
    QProgressBar *m_wipeBar;
    QPushButton *m_save;
    QPushButton *m_undo;
    QPushButton *m_close;
};

} // namespace admin
