#pragma once

#include <QSet>
#include <QString>
#include <utility>
#include <variant>

namespace core {

enum class PromptIcon { None, Information, Warning, Error, Question };
// The answer a question gives when the user just presses Enter.
enum class DefaultAnswer { Yes, No };

// A refusal by a business rule: the message the user sees, with its caption, and the
// field the screen should focus, named by the key of the service's own form (the screen
// knows which widget shows it). Services return it; screens show it.
//
// A refusal with a `confirm` key is a question instead: the user may go on, and the
// service is called again with that key among its Answers.
struct DomainError
{
    QString text;
    QString caption = QStringLiteral("Грешка");
    QString field = {};
    PromptIcon icon = PromptIcon::Error;
    QString confirm = {};
    DefaultAnswer defaultAnswer = DefaultAnswer::Yes; // of a question

    bool operator==(const DomainError &) const = default;
};

// The questions of a service the user has said yes to, by their confirm keys.
using Answers = QSet<QString>;

template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(DomainError error) : m_value(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_value); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<T>(m_value); }
    T &&value() && { return std::get<T>(std::move(m_value)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }
    const DomainError &error() const { return std::get<DomainError>(m_value); }

private:
    std::variant<T, DomainError> m_value;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(DomainError error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const DomainError &error() const { return m_error; }

private:
    DomainError m_error;
    bool m_failed = false;
};

} // namespace core
