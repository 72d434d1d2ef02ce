#pragma once

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing {

// A widget of a screen by its object name; the test stops when there is none.
template<typename W>
W *child(const QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Runs `act` on the dialog of type D once it is open modally (the test is then inside
// its exec()); `opened` tells afterwards whether it was.
template<typename D>
void whenModalOpens(std::function<void(D &)> act, bool *opened = nullptr)
{
    QTimer::singleShot(0, [act = std::move(act), opened] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (opened)
            *opened = dialog != nullptr;
        if (dialog)
            act(*dialog);
    });
}

// A screen's look, when VEDRINA_SHOTS names a folder to keep it in.
inline void keepShot(QWidget &screen, const char *name)
{
    const QString folder = qEnvironmentVariable("VEDRINA_SHOTS");
    if (!folder.isEmpty())
        screen.grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace testing
