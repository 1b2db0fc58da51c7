// The text windows' parts: text view (with its scroll view) and the one-line ruler. Main thread only.
#pragma once
#include <string>

#include "platform/windows.h"

struct NativeTextView;
struct NativeScrollView;
struct NativeTextField;

namespace platform {
void setTextViewString(NativeTextView* view, const std::string& text);
std::string textViewString(NativeTextView* view);
void setTextViewFont(NativeTextView* view, const std::string& name, double size);
// Quote, link, dash, data detection and text replacement off.
void disableTextSubstitutions(NativeTextView* view);
void setTextViewNeedsDisplay(NativeTextView* view);
NativeScrollView* enclosingScrollView(NativeTextView* view);
Rect scrollViewFrame(NativeScrollView* view);
void setScrollViewFrame(NativeScrollView* view, Rect frame);
Rect textFieldFrame(NativeTextField* field);
void setTextFieldFrame(NativeTextField* field, Rect frame);
}  // namespace platform
