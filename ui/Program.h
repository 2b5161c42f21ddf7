#pragma once

namespace tavirel {

// Japanese text is drawn with IPA P Gothic, the free stand-in for the Windows font that the
// about box names; the rest of the window uses it at the size of the Windows 95 UI font.
void useJapaneseFont();

} // namespace tavirel
