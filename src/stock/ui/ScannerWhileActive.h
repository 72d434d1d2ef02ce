#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace devices { class BarcodeScanner; }

namespace stock {

class Services;

// The barcode scanner of a stock screen: only the screen in front takes the scanner's
// codes, so its port is open only while that screen is the active window. Codes arrive
// queued: a question about a code makes the screen inactive, which closes the port, and
// its reading must be over by then.
class ScannerWhileActive : public QObject
{
public:
    ScannerWhileActive(QWidget &screen, Services &services, std::function<void(const QString &code)> scanned);
    ~ScannerWhileActive() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_screen;
    Services &m_services;
    std::function<void(const QString &)> m_scanned;
    std::unique_ptr<devices::BarcodeScanner> m_scanner;
};

} // namespace stock
