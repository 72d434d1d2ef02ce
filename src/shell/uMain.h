#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

class QLabel;

namespace core { class Prompt; }

namespace shell {

class CommandMap;
class HourClock;

// The main window: menus, toolbar and the quick-access panel run the commands of the
// command map; the status bar shows the clerk and the clock; the maintenance panel
// appears only for the access code.
class TsrMain : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for a line of text (the maintenance access code); empty when cancelled.
    using AskText = std::function<std::optional<QString>(const QString &caption, const QString &label)>;

    TsrMain(core::Prompt &prompt, CommandMap &commands, HourClock &clock, AskText askText, QWidget *parent = nullptr);

    // Builds the menus, the toolbar and the panel from the commands now in the map.
    void buildCommands();
    // The menus and commands (by name) to show disabled, asked again on each refresh.
    void setLocks(std::function<QStringList()> locked) { m_locked = std::move(locked); }
    // Shows or hides the commands whose visibility depends on settings.
    void refreshCommands();

    // "Потребител: " + the clerk's name in the first panel of the status bar.
    void showUser(const QString &name);
    // A line that stays in the status bar until the next one (the order just saved).
    void showLastEvent(const QString &text);
    // The caption names the customer's edition in the brand-specific mode.
    void setZorvinaCaption(bool zorvina);

    // The first page, above everything else in the window's centre (the day at a glance).
    void setFirstPage(QWidget *page);
    // The maintenance panel is given by its builder (it needs the settings); it starts hidden.
    void setMaintenancePanel(QWidget *panel);
    // Hides the panel when shown; otherwise asks for the code and shows it when it matches.
    void Action1Execute(const QString &accessCode);

    // Ends the work on this database so that the program opens `location` instead (a
    // database chosen in the settings, one restored from an archive): the window closes
    // without asking, and the program starts over on the other database: under the same
    // login while its clerk is there as he was, else with the login.
    struct Reopen
    {
        QString location;
        bool readOnly = false; // an archive looked into
        // Runs once this database is closed and before `location` opens (a restored
        // archive replaces the database then).
        std::function<void()> beforeOpening = {};
        // Where to go back to when `location` does not open (another database chosen).
        std::optional<QString> fallback = {};
        // `location` becomes this workstation's database once it opened.
        bool remember = false;
    };
    void reopen(Reopen where);
    const std::optional<Reopen> &reopenRequest() const { return m_reopen; }
    // Runs when the user has agreed to end the program, before the window closes (the
    // automatic archive).
    void setOnClosing(std::function<void()> closing) { m_onClosing = std::move(closing); }

public Q_SLOTS:
    // Another copy of the program was started: this one comes to the front instead.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    core::Prompt &m_prompt;
    CommandMap &m_commands;
    AskText m_askText;
    QLabel *m_userPanel;
    QLabel *m_lastEvent;
    std::function<QStringList()> m_locked;
    std::optional<Reopen> m_reopen;
    std::function<void()> m_onClosing;
    QLabel *m_clockPanel;
    QLabel *m_quickPanel;
    QWidget *m_maintenance = nullptr;
};

} // namespace shell
