#pragma once

#include <QByteArray>
#include <QList>

// The readers of what comes from outside (files, the clipboard, a scanner, typed text),
// each as one function of raw bytes: libFuzzer feeds them endless variations, the test
// suite feeds them the committed corpus. A target aborts where a reader breaks a promise
// of its own; sanitizers catch what else goes wrong.
namespace fuzzing {

struct Target
{
    const char *name;
    void (*run)(const QByteArray &bytes);
};

const QList<Target> &targets();
const Target *target(const char *name);

} // namespace fuzzing
