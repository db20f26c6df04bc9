// The program's scanning module: reading answer sheets with OpenCV and Poppler.
#include "sheets/sheet_reader.h"

extern "C" Q_DECL_EXPORT void zachetReadSheetFile(const QString* path,
                                                  std::vector<PageReading>* pages)
{
    for (PageReading& page : readSheetFile(*path))
        pages->push_back(std::move(page));
}
