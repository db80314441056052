/*
 * Keeps a dialog's state in memory for a console: control texts go into a map by id, messages into
 * a list, and only errors are also written out, converted by ConsoleText and flushed.
 */
#include "platform/dialog_surface.h"

#include "platform/console_text.h"

#include <ostream>

namespace kelvorn::platform {

DialogSurface::~DialogSurface() = default;
DialogBase::~DialogBase() = default;

ConsoleSurface::ConsoleSurface(std::ostream& err) : err_(err) {}

void ConsoleSurface::SetControlText(int id, const std::string& text) { texts_[id] = text; }

std::string ConsoleSurface::GetControlText(int id) const
{
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

void ConsoleSurface::ShowMessage(const std::string& text) { messages_.push_back(text); }

void ConsoleSurface::ShowError(const std::string& text)
{
    errors_.push_back(text);
    err_ << ConsoleText(text) << '\n' << std::flush;
}

std::string ConsoleSurface::ChooseFolder(const std::string& title)
{
    chooserTitle_ = title;
    std::string answer;
    // The swap empties the scripted answer, so one script serves one call and the next call
    // returns an empty string.
    answer.swap(chooserAnswer_);
    return answer;
}

void ConsoleSurface::Close() { closed_ = true; }

}  // namespace kelvorn::platform
