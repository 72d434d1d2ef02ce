#pragma once

#include <QDialog>

class QTextBrowser;

namespace common {

// Help pages shipped with the program, one per topic name, shown in a window.
class THelp : public QDialog
{
    Q_OBJECT

public:
    explicit THelp(QWidget *parent = nullptr);

    // The page of a topic; false when the program has no page for it.
    bool showTopic(const QString &topic);
    static QString pageOf(const QString &topic);

private:
    QTextBrowser *m_page;
};

// Opens the help window on a topic (modeless, one window per call).
void openHelp(const QString &topic, QWidget *parent = nullptr);

} // namespace common
