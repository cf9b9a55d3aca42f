// The program's one set of databases.
#include "model/database_global.h"

cDatabase Database;
