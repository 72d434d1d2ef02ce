/*
 * Shows help pages from the help folder beside the executable in a text browser. pageOf turns a
 * topic into the path of an existing file, or empty. showTopic loads that page or a not-found
 * note, and openHelp makes a self-deleting modeless window on each call.
 */
#include "common/ui/uHelp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace common {

THelp::THelp(QWidget *parent)
    : QDialog(parent)
    , m_page(new QTextBrowser)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Помощ"));
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setOpenExternalLinks(false);
    // The search path lets relative links and images inside a page resolve against the help
    // folder.
    m_page->setSearchPaths({QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("help"))});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    resize(640, 480);
}

QString THelp::pageOf(const QString &topic)
{
    // Topic names are the program's own; a name with a path in it has no page.
    if (topic.contains(u'/') || topic.contains(u'\\') || topic.startsWith(u'.'))
        return {};
    const QString path =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("help/") + topic + QStringLiteral(".html"));
    // Empty when the file is missing, so showTopic falls back to its note; e.g. topic "cards"
    // looks for help/cards.html.
    return QFileInfo::exists(path) ? path : QString();
}

bool THelp::showTopic(const QString &topic)
{
    const QString page = pageOf(topic);
    if (page.isEmpty()) {
        m_page->setHtml(QStringLiteral("<p>Няма помощна страница за „%1“.</p>").arg(topic.toHtmlEscaped()));
        return false;
    }
    m_page->setSource(QUrl::fromLocalFile(page));
    setWindowTitle(QStringLiteral("Помощ - ") + m_page->documentTitle());
    return true;
}

void openHelp(const QString &topic, QWidget *parent)
{
    auto *help = new THelp(parent);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->showTopic(topic);
    help->show();
}

} // namespace common
