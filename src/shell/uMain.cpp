#include "shell/uMain.h"

#include "shell/Version.h"

#include <QLabel>
#include <QStatusBar>

namespace shell {

TsrMain::TsrMain(QWidget *parent)
    : QMainWindow(parent)
    , m_userPanel(new QLabel(this))
{
    setObjectName(QStringLiteral("srMain"));
    setWindowTitle(QStringLiteral("Ведрина - версия ") + versionText());
    m_userPanel->setObjectName(QStringLiteral("lbUser"));
    statusBar()->addWidget(m_userPanel, 1);
    resize(1024, 700);
}

void TsrMain::showUser(const QString &name)
{
    m_userPanel->setText(QStringLiteral("Потребител: ") + name);
}

} // namespace shell
