#pragma once
// The example layouts that travel inside the program.
#include <QString>

namespace TuExamples {

// The class composite example (A4 landscape at 300 DPI: a title with a [School]
// placeholder over a composite whose tiles show the photo and the name taken from the
// file name). A resource path that QFile and the layout loader read.
QString ClassCompositeTemplate();
// The school composite example: the same page with the group and its teacher in the
// title and tiles named from a school's data ([FirstName] [LastName], [Title]), for
// kavora-render school.
QString SchoolCompositeTemplate();

} // namespace TuExamples
