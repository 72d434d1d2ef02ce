#pragma once

#include "common/ui/OpenScreens.h"
#include "core/Prompt.h"
#include "core/Result.h"
#include "printing/PrintSettings.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace core { class Clock; }
namespace staff { struct Session; }

namespace common::ui {

class DialogHost;
class FailureLog;

// The widgets of a screen by the keys its service's refusals name fields with.
using Fields = QHash<QString, QWidget *>;

namespace detail {
template<typename R> struct ResultValue { static constexpr bool isResult = false; };
template<typename T> struct ResultValue<core::Result<T>>
{
    static constexpr bool isResult = true;
    using Type = T;
};
} // namespace detail

// What every screen works with besides its area's services, made once by the program:
// the prompt and dialogs, the clock, who is working, how this workstation prints; and
// the one place where a screen meets a failure.
class ScreenKit
{
public:
    ScreenKit(core::Prompt &prompt, DialogHost &dialogs, const core::Clock &clock, const staff::Session &session,
              printing::PrintSettings print, FailureLog &log);

    core::Prompt &prompt;
    DialogHost &dialogs;
    const core::Clock &clock;
    const staff::Session &session;
    printing::PrintSettings print;
    OpenScreens openScreens;

    // Runs a screen's call into its services and tells whether it went through:
    //  - a call returning core::Result<void> or nothing gives true or false;
    //  - one returning core::Result<T>, or another value, gives it in an optional.
    // A refusal is shown with its caption and text and its field gets the focus. A
    // failure underneath (the database, its connection) becomes one plain message and
    // its detail goes to the log. Either way what the user typed stays on the screen.
    template<typename Call>
    auto attempt(Call &&call, const Fields &fields = {});

    // The same for a call that may need the user's yes first: it gets the answers given
    // so far; each question it returns is asked, and on yes it runs again with that
    // answer added. On no, the question's field gets the focus and the call is over.
    template<typename Call>
    auto attemptAsking(core::Answers &answers, Call &&call, const Fields &fields = {});

    // Shows a refusal and puts the focus on its field.
    void refuse(const core::DomainError &error, const Fields &fields = {});
    // Asks a service's question; true when the user goes on.
    bool confirm(const core::DomainError &question);
    // Runs `work`, meeting any failure it throws: true when nothing was thrown.
    bool guard(const std::function<void()> &work);
    // The plain message for a failure, and its detail to the log; also for failures
    // that reach the top of the event loop.
    void fail(const std::exception &failure);

    static void focus(const QString &field, const Fields &fields);
    static QString connectionLostText();

private:
    template<typename R>
    static auto missed();
    template<typename R>
    auto outcome(std::optional<R> &result, const Fields &fields);

    FailureLog &m_log;
    bool m_toldThisTurn = false;
    QObject m_turn; // ends the quiet when the kit goes first
};

template<typename R>
auto ScreenKit::missed()
{
    if constexpr (std::is_void_v<R>)
        return false;
    else if constexpr (detail::ResultValue<R>::isResult) {
        using T = typename detail::ResultValue<R>::Type;
        if constexpr (std::is_void_v<T>)
            return false;
        else
            return std::optional<T>();
    } else
        return std::optional<R>();
}

template<typename R>
auto ScreenKit::outcome(std::optional<R> &result, const Fields &fields)
{
    using T = typename detail::ResultValue<R>::Type;
    if (!result->ok()) {
        refuse(result->error(), fields);
        return missed<R>();
    }
    if constexpr (std::is_void_v<T>)
        return true;
    else
        return std::optional<T>(std::move(*result).value());
}

template<typename Call>
auto ScreenKit::attempt(Call &&call, const Fields &fields)
{
    using R = std::invoke_result_t<Call &>;
    if constexpr (std::is_void_v<R>) {
        return guard([&] { call(); });
    } else {
        std::optional<R> result;
        if (!guard([&] { result.emplace(call()); }))
            return missed<R>();
        if constexpr (detail::ResultValue<R>::isResult)
            return outcome(result, fields);
        else
            return result;
    }
}

template<typename Call>
auto ScreenKit::attemptAsking(core::Answers &answers, Call &&call, const Fields &fields)
{
    using R = std::invoke_result_t<Call &, const core::Answers &>;
    static_assert(detail::ResultValue<R>::isResult, "a call that asks returns a core::Result");
    for (;;) {
        std::optional<R> result;
        if (!guard([&] { result.emplace(call(std::as_const(answers))); }))
            return missed<R>();
        if (result->ok() || result->error().confirm.isEmpty())
            return outcome(result, fields);
        if (!confirm(result->error())) {
            focus(result->error().field, fields);
            return missed<R>();
        }
        answers.insert(result->error().confirm);
    }
}

} // namespace common::ui
