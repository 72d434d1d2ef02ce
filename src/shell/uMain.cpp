/*
 * The main window that turns the command map's entries into menus, window-wide shortcuts, toolbar
 * buttons and quick-panel links, each running a command through CommandMap. Menu and shortcut
 * actions take the handler name as their object name, which is how refreshCommands finds them
 * again to apply locks and each command's checks. buildCommands must run after the map is filled,
 * and it calls refreshCommands itself. Closing asks the user unless a reopen request is pending.
 */
#include "shell/uMain.h"

#include "core/Prompt.h"
#include "shell/CommandMap.h"
#include "shell/HourClock.h"
#include "shell/Version.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {

namespace {
// name is matched against each command's menu field and becomes the menu's object name, which the
// lock list can name.
struct MenuDef
{
    const char *name;
    const char *caption;
};
constexpr MenuDef kMenus[] = {
    {"mnSys", "&Система"}, {"mnPor", "&Поръчки"}, {"mnNom", "&Номенклатури"}, {"mnSpr", "&Справки"}, {"mnZapl", "&Заплати"}, {"mnHelp", "Помо&щ"}};
} // namespace

TsrMain::TsrMain(core::Prompt &prompt, CommandMap &commands, HourClock &clock, AskText askText, QWidget *parent)
    : QMainWindow(parent)
    , m_prompt(prompt)
    , m_commands(commands)
    , m_askText(std::move(askText))
    , m_userPanel(new QLabel)
    , m_lastEvent(new QLabel)
    , m_clockPanel(new QLabel)
    , m_quickPanel(new QLabel)
{
    setObjectName(QStringLiteral("srMain"));
    setZorvinaCaption(false);

    m_userPanel->setObjectName(QStringLiteral("lbUser"));
    m_clockPanel->setObjectName(QStringLiteral("clock"));
    statusBar()->addWidget(m_userPanel, 1);
    m_lastEvent->setObjectName(QStringLiteral("lbLastEvent"));
    statusBar()->addPermanentWidget(m_lastEvent);
    statusBar()->addPermanentWidget(m_clockPanel);
    connect(&clock, &HourClock::timeText, m_clockPanel, &QLabel::setText);

    m_quickPanel->setObjectName(QStringLiteral("AdvPanel1"));
    m_quickPanel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_quickPanel->setMargin(12);
    m_quickPanel->setTextFormat(Qt::RichText);
    connect(m_quickPanel, &QLabel::linkActivated, this, [this](const QString &anchor) { m_commands.runAnchor(anchor); });
    auto *dock = new QDockWidget(QStringLiteral("Бърз достъп"), this);
    dock->setObjectName(QStringLiteral("dockQuick"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(m_quickPanel);
    addDockWidget(Qt::LeftDockWidgetArea, dock);

    auto *centre = new QWidget;
    centre->setObjectName(QStringLiteral("centre"));
    centre->setLayout(new QVBoxLayout);
    setCentralWidget(centre);
    resize(1024, 700);
}

void TsrMain::buildCommands()
{
    QToolBar *toolbar = addToolBar(QStringLiteral("Команди"));
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const MenuDef &def : kMenus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        // The command list is scanned once per menu, so a command appears only under the menu
        // whose name it gives, in list order.
        for (const Command &command : m_commands.commands()) {
            if (command.menu != QLatin1String(def.name))
                continue;
            auto *action = menu->addAction(command.caption);
            action->setObjectName(command.handler);
            action->setShortcut(command.shortcut);
            const QString handler = command.handler;
            connect(action, &QAction::triggered, this, [this, handler] { m_commands.run(handler); });
        }
        // A menu with no commands is hidden rather than shown empty.
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
    }
    // Commands without a menu still answer their keys.
    for (const Command &command : m_commands.commands()) {
        // Only commands with no menu and a shortcut get this extra action. ApplicationShortcut,
        // together with adding the action to the window, lets the key work whichever of the
        // program's windows is active.
        if (!command.menu.isEmpty() || command.shortcut.isEmpty())
            continue;
        auto *action = new QAction(command.caption, this);
        action->setObjectName(command.handler);
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
        const QString handler = command.handler;
        connect(action, &QAction::triggered, this, [this, handler] { m_commands.run(handler); });
        addAction(action);
    }

    QString links = QStringLiteral("<style>a { text-decoration: none; }</style>");
    const auto panel = m_commands.panelLinks();
    for (const auto &[anchor, caption] : panel) {
        // The anchor goes into the href as given, while the caption is HTML-escaped.
        links += QStringLiteral("<p><a href=\"%1\">%2</a></p>").arg(anchor, caption.toHtmlEscaped());
        const QString handler = CommandMap::handlerOfAnchor(anchor);
        auto *button = toolbar->addAction(caption);
        button->setObjectName(QStringLiteral("tb_") + handler);
        connect(button, &QAction::triggered, this, [this, handler] { m_commands.run(handler); });
    }
    if (panel.isEmpty())
        links += QStringLiteral("<p>%1</p>").arg(QStringLiteral("Командите са в менюто."));
    m_quickPanel->setText(links);
    toolbar->setVisible(!toolbar->actions().isEmpty());
    refreshCommands();
}

void TsrMain::refreshCommands()
{
    // The lock list is asked for afresh on every call, and with no callback nothing is locked. For
    // example, a command whose handler is in the list is disabled even when its enabled check
    // returns true.
    const QStringList locked = m_locked ? m_locked() : QStringList();
    for (const Command &command : m_commands.commands()) {
        const bool enabled = !locked.contains(command.handler) && (!command.enabled || command.enabled());
        for (QAction *action : findChildren<QAction *>(command.handler)) {
            // Visibility is touched only for commands that have a visible check; the rest keep
            // their current visibility.
            if (command.visible)
                action->setVisible(command.visible());
            action->setEnabled(enabled);
        }
    }
    // Only the top-level menus are looked at. A menu whose object name, such as "mnZapl", is in
    // the lock list is disabled as a whole.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        menu->menuAction()->setEnabled(!locked.contains(menu->objectName()));
}

void TsrMain::showLastEvent(const QString &text)
{
    m_lastEvent->setText(text);
}

void TsrMain::showUser(const QString &name)
{
    m_userPanel->setText(QStringLiteral("Потребител: ") + name);
}

void TsrMain::setZorvinaCaption(bool zorvina)
{
    setWindowTitle((zorvina ? QStringLiteral("Ведрина \"Tessaline\" - версия ") : QStringLiteral("Ведрина - версия "))
                   + versionText());
}

void TsrMain::setFirstPage(QWidget *page)
{
    // The cast relies on the central widget's layout being the QVBoxLayout set in the constructor.
    // Inserting at 0 with stretch 1 keeps the page on top and gives it the spare height.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->insertWidget(0, page, 1);
}

void TsrMain::setMaintenancePanel(QWidget *panel)
{
    m_maintenance = panel;
    centralWidget()->layout()->addWidget(panel);
    panel->hide();
}

void TsrMain::Action1Execute(const QString &accessCode)
{
    if (!m_maintenance)
        return;
    // A second call while the panel is visible hides it without asking for the code.
    if (m_maintenance->isVisible()) {
        m_maintenance->hide();
        return;
    }
    // A wrong code is answered with nothing at all.
    const auto answer = m_askText(QStringLiteral("Парола"), QStringLiteral("Парола"));
    // A cancelled prompt gives no value and is treated like a wrong code.
    if (answer && *answer == accessCode)
        m_maintenance->show();
}

void TsrMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TsrMain::reopen(Reopen where)
{
    // The request is stored before close() so that closeEvent sees it and accepts without asking.
    // The caller reads it back through reopenRequest.
    m_reopen = std::move(where);
    close();
}

void TsrMain::closeEvent(QCloseEvent *event)
{
    // A pending reopen skips both the question and the closing callback. A refused question
    // ignores the event, and the window stays open.
    if (m_reopen) {
        event->accept();
    } else if (m_prompt.question(QStringLiteral("Изход"), QStringLiteral("Желаете ли да излезете от програмата?"))) {
        if (m_onClosing)
            m_onClosing();
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace shell
