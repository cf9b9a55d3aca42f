// The item data window's state.
#include "editor/datadoc/item_doc.h"

cItemDoc ItemDoc;
