#pragma once
// The qpdf library of the system, through its C interface, loaded by its file name when the first
// spooled part of a PDF that is not as cairo writes them is read (platform/linux/loaded_library.h):
// the program is not linked with it, so a run that makes no such part never loads it. A missing library fails with 25
// (device fault), saying what to install.
#include <qpdf/qpdf-c.h>

namespace merlix {

// Tried in order: qpdf 12 and qpdf 11 keep the C functions used here.
inline constexpr const char* kQpdfLibrary = "libqpdf.so.30 libqpdf.so.29";

// clang-format off (one function a line; the formatter does not settle on a layout of its own)
#define MERLIX_QPDF_FUNCTIONS(X)            \
  X(qpdf_init)                              \
  X(qpdf_cleanup)                           \
  X(qpdf_silence_errors)                    \
  X(qpdf_set_suppress_warnings)             \
  X(qpdf_more_warnings)                     \
  X(qpdf_read)                              \
  X(qpdf_read_memory)                       \
  X(qpdf_has_error)                         \
  X(qpdf_get_error)                         \
  X(qpdf_get_error_full_text)               \
  X(qpdf_push_inherited_attributes_to_page) \
  X(qpdf_get_num_pages)                     \
  X(qpdf_get_page_n)                        \
  X(qpdf_get_object_by_id)                  \
  X(qpdf_oh_release_all)                    \
  X(qpdf_oh_is_indirect)                    \
  X(qpdf_oh_is_dictionary)                  \
  X(qpdf_oh_is_array)                       \
  X(qpdf_oh_is_stream)                      \
  X(qpdf_oh_get_object_id)                  \
  X(qpdf_oh_get_generation)                 \
  X(qpdf_oh_get_array_n_items)              \
  X(qpdf_oh_get_array_item)                 \
  X(qpdf_oh_begin_dict_key_iter)            \
  X(qpdf_oh_dict_more_keys)                 \
  X(qpdf_oh_dict_next_key)                  \
  X(qpdf_oh_get_key)                        \
  X(qpdf_oh_get_dict)                       \
  X(qpdf_oh_new_name)                       \
  X(qpdf_oh_unparse_binary)                 \
  X(qpdf_oh_unparse_resolved)               \
  X(qpdf_oh_remove_key)                     \
  X(qpdf_oh_get_stream_data)
// clang-format on

struct QpdfLibrary {
  void* library = nullptr;
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name being declared
#define MERLIX_QPDF_FIELD(name) decltype(&::name) name = nullptr;
  MERLIX_QPDF_FUNCTIONS(MERLIX_QPDF_FIELD)
#undef MERLIX_QPDF_FIELD
};

// The first of the sonames that loads, with its functions. Never unloaded once loaded: loading
// it again for the next part finds it there.
QpdfLibrary loadQpdfLibrary(const char* sonames = kQpdfLibrary);

}  // namespace merlix
