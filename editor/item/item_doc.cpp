// The item data window's state.
#include "editor/item/item_doc.h"

cItemDoc ItemDoc;
