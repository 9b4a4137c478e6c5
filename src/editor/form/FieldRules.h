#pragma once
// Which key filter and validator guards which field of the window.
namespace kivo::editor {

struct FormControls;
class FieldGuard;

void GuardFields(FormControls& c, FieldGuard& guard);

} // namespace kivo::editor
