// The stand-in's call log (ROOT/.velmora/carplay-calls.log, one line a call, in order) and the small
// text helpers its exports share.
#pragma once

#include <initializer_list>
#include <string>

#include "carplayapi.h"

namespace velmora::sim::carplay {

// The root's private folder, or empty outside a root.
std::string Folder();
void Record(const std::string& line);
std::string Text(const char* text);
std::string Wide(const WCHAR* text);
std::string Words(std::initializer_list<long long> words);
// Records the call's name and words; returns `result`.
int Simple(const char* name, std::initializer_list<long long> words, int result = 0);

} // namespace velmora::sim::carplay
