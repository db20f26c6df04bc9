#pragma once

#include <QIcon>

// The editor's tool bar and menu pictures, by their place in the icon list.
namespace EditorIcon
{
enum Index {
    Open = 0,
    Save = 1,
    Paste = 2,
    Print = 3,
    Cut = 4,
    Copy = 5,
    Bold = 7,
    Italic = 8,
    Underline = 9,
    AlignLeft = 10,
    AlignCenter = 11,
    AlignRight = 12,
    Bullets = 13,
};
} // namespace EditorIcon

// The picture at `index`, drawn by the program itself; an empty icon for a place the list
// leaves unused.
QIcon editorIcon(int index);
