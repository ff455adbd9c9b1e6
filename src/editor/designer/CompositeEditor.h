#pragma once
// The tile layout of a composite layer, edited with a complete nested designer inside a
// large dialog; on OK the layout and a preview picture of it go back to the layer.
class TDocLayer;
class TDocViewEditor;

class TCompositeEditor
{
public:
    TCompositeEditor() = delete;

    // AHost is the designer the layer belongs to. True when the user confirmed with OK.
    // Errors while loading the tile layout pass to the caller after the clean-up.
    static bool ShowEditor(TDocLayer &ALayer, TDocViewEditor &AHost);
};
