// The program's one set of databases, whose entry counts bound the references of records.
#pragma once

#include "model/database.h"

// Built at program start with the default entries; the project load fills it.
extern cDatabase Database;
