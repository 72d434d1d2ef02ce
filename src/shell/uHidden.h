#pragma once

#include <QWidget>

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

private:
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
    SettingsModel *m_model;
    QPlainTextEdit *m_text;
    class QLabel *m_state;
};

} // namespace shell
