#pragma once

#include <QWidget>
#include <QStringList>
#include <functional>
#include <optional>

class QPlainTextEdit;

namespace staff { struct Session; }
namespace store {
class SettingsStore;
enum class UpgradeStep;
}

namespace shell {

class SettingsModel;

// The maintenance panel: the settings table edited directly (each change saved), its
// stored text, the first fill on demand, and the run's state.
class MaintenancePanel : public QWidget
{
    Q_OBJECT

public:
    MaintenancePanel(store::SettingsStore &settings, const staff::Session &session, QWidget *parent = nullptr);

    void refresh();
    // The plain restore of an archive (restoreArchiveClick).
    void setRestoreArchive(std::function<void()> restore) { m_restore = std::move(restore); }
    // One part of the older releases' upgrade run on demand (createOtchetWarClick,
    // CreateFieldsClick, createPartMarkaClick): what it added, empty when it failed.
    void setUpgradeStep(std::function<std::optional<QStringList>(store::UpgradeStep)> run) { m_upgrade = std::move(run); }
    // The walk of the chained money rows (verifyLedgerClick): its report, empty when it
    // failed.
    void setVerifyLedger(std::function<std::optional<QString>()> verify) { m_verify = std::move(verify); }
    void verifyLedgerClick();
    void createOtchetWarClick();
    void CreateFieldsClick();
    void createPartMarkaClick();

private:
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
    SettingsModel *m_model;
    QPlainTextEdit *m_text;
    class QLabel *m_state;
    std::function<void()> m_restore;
    std::function<std::optional<QStringList>(store::UpgradeStep)> m_upgrade;
    class QLabel *m_upgraded;
    std::function<std::optional<QString>()> m_verify;
    class QLabel *m_ledger;

    void runUpgrade(store::UpgradeStep step);
};

} // namespace shell
