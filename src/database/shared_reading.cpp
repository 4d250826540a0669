/*
 * Holds a database's reading whole and passes its links on to other handles. If holding it whole
 * fails, no links are passed on and share changes nothing.
 */
#include "database/shared_reading.h"

#include "database/names.h"

namespace merlix {

SharedReading::SharedReading(const Database& database) : reading_(database), handle_(database) {
  whole_ = reading_.holdWhole();
  if (!whole_) return;
  // Must come before nameTexts is copied below.
  makeEveryNameText(database);
  handle_.reading.shared = database.reading.held;
  handle_.reading.images = database.reading.images;
  handle_.reading.nameTexts = database.reading.nameTexts;
}

void SharedReading::share(Database& handle) const {
  if (!whole_) return;
  handle.reading.held = nullptr;
  handle.reading.shared = handle_.reading.shared;
  handle.reading.images = handle_.reading.images;
  handle.reading.nameTexts = handle_.reading.nameTexts;
}

}  // namespace merlix
