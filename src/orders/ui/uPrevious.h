#pragma once

#include <QDialog>

class QTextEdit;

namespace orders {

// The earlier repairs of a device, as reception found them, to read or print.
class TfrmPrevious : public QDialog
{
    Q_OBJECT

public:
    TfrmPrevious(const QString &text, const QString &footer, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnPrnClick();
    void btnCloseClick();

private:
    QTextEdit *m_text;
    QString m_footer;
};

} // namespace orders
