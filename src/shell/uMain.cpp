#include "shell/uMain.h"

#include "core/Prompt.h"
#include "shell/Version.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

namespace shell {

TsrMain::TsrMain(core::Prompt &prompt, QWidget *parent)
    : QMainWindow(parent)
    , m_prompt(prompt)
    , m_userPanel(new QLabel(this))
{
    setObjectName(QStringLiteral("srMain"));
    setZorvinaCaption(false);
    m_userPanel->setObjectName(QStringLiteral("lbUser"));
    statusBar()->addWidget(m_userPanel, 1);
    resize(1024, 700);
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

void TsrMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TsrMain::closeEvent(QCloseEvent *event)
{
    if (m_prompt.question(QStringLiteral("Изход"), QStringLiteral("Желаете ли да излезете от програмата?")))
        event->accept();
    else
        event->ignore();
}

} // namespace shell
