#pragma once

#include <QWidget>
#include <functional>

class QPlainTextEdit;

namespace staff { struct Session; }
namespace store { class SettingsStore; }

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

private:
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
    SettingsModel *m_model;
    QPlainTextEdit *m_text;
    class QLabel *m_state;
    std::function<void()> m_restore;
};

} // namespace shell
