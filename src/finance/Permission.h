#pragma once

#include "core/Result.h"

namespace finance {

// Money moves only for a clerk with the right to it. The commands test the right before
// they open a screen; a service that writes tests it again, so that no other way in
// (a screen opened from elsewhere, a right taken away meanwhile) skips it.
inline core::DomainError notPermitted()
{
    return {QStringLiteral("Нямате права за тази операция!"), QStringLiteral("Грешка"), {}, core::PromptIcon::Error};
}

} // namespace finance
