#include "render/LayerPaint.h"

#include "document/DocLayer.h"

// The persons of a team layer are drawn here once the team layer painting exists; until
// then the layer shows its placeholder.
bool PaintTeamPersons(TDocLayer &ALayer, QPainter &ACanvas)
{
    (void)ALayer;
    (void)ACanvas;
    return false;
}
