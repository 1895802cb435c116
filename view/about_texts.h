#pragma once

namespace slidora {

// The about box's lines, the same in every language and on every front end.
inline constexpr char kProductName[] = "The Slidora";
inline constexpr char kVersionCaption[] = "Version ";  // followed by the version number
inline constexpr char kCopyrightLine[] = "Copyright © 2026 The Slidora developers";

}  // namespace slidora
