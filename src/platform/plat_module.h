// Loading code from module files (the video drivers, the display backends): a file is handed to the
// dynamic loader only when nobody but its owner could have put it there or changed it, and when
// its own dynamic symbol table exports every entry the caller needs. A file that fails either test
// is never loaded, so none of its code (constructors included) runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace plat {

// Why a module file was not loaded.
enum class ModuleRefusal {
    None,       // loaded
    Missing,    // cannot be opened
    NotRegular, // a folder, a device, a FIFO ...
    Owner,      // owned by a user other than this one or root
    Writable,   // writable by its group or by everybody
    Folder,     // a folder on its path is owned by another user, or writable by others without
                // the sticky bit
    NotModule,  // not a shared object for this machine, or its tables are damaged
    NoEntry,    // it does not export one of the entries asked for
    Loader,     // the dynamic loader refused it (a missing library, an unresolved symbol)
};
const char* moduleRefusalText(ModuleRefusal refusal);

// Opens the module file at 'path' (a Linux path; one without a slash is taken in the current
// folder, never in the loader's search paths). The checks and the load go through one open file
// descriptor, so the file checked is the file loaded even if its name is replaced meanwhile.
// Returns the module (for moduleSymbol and moduleClose), or null with *refusal set.
void* moduleOpen(const std::string& path, std::initializer_list<const char*> entries,
                 ModuleRefusal* refusal);
void* moduleSymbol(void* module, const char* name);
void moduleClose(void* module);

// True when 'image' (the bytes of a file) is an ELF shared object for this machine whose dynamic
// symbol table, as the loader reads it, defines every named entry as an exported function. Every
// offset and count in the image is checked against its size.
bool elfExportsAll(const uint8_t* image, size_t size, std::initializer_list<const char*> entries);

} // namespace plat
