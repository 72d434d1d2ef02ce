/*
 * Opens the barcode scanner through Services when the watched screen becomes the active window,
 * and drops it when the screen stops being active. Each scanned code goes to the callback through
 * a queued connection. The filter only watches: it never consumes an event.
 */
#include "stock/ui/ScannerWhileActive.h"

#include "devices/BarcodeScanner.h"
#include "stock/Services.h"

#include <QEvent>
#include <QWidget>

namespace stock {

ScannerWhileActive::ScannerWhileActive(QWidget &screen, Services &services,
                                       std::function<void(const QString &code)> scanned)
    : QObject(&screen)
    , m_screen(screen)
    , m_services(services)
    , m_scanned(std::move(scanned))
{
    screen.installEventFilter(this);
}

ScannerWhileActive::~ScannerWhileActive() = default;

bool ScannerWhileActive::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_screen || event->type() != QEvent::ActivationChange)
        return false;
    if (!m_screen.isActiveWindow()) {
        // reset destroys the scanner, and its connection with it, so an inactive screen receives
        // no codes.
        m_scanner.reset();
        return false;
    }
    // An activation while a scanner is already open keeps that scanner. When openScanner returns
    // none, scanning stays off until the next activation.
    if (!m_scanner) {
        m_scanner = m_services.openScanner();
        if (m_scanner)
            connect(m_scanner.get(), &devices::BarcodeScanner::scanned, this,
                    [this](const QString &code) { m_scanned(code); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace stock
