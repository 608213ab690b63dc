/*
 * Turns an AdStatus into its enumerator name as text, and gives "?" for a value that matches no
 * case; the results are string literals, so a caller may keep the pointer without freeing it.
 */
#include <sf/ads/ad_service.hpp>

namespace sf::ads {

const char* toString(AdStatus status) {
    switch (status) {
    case AdStatus::Ok:
        return "Ok";
    case AdStatus::NotSupported:
        return "NotSupported";
    case AdStatus::AlreadyInitialised:
        return "AlreadyInitialised";
    case AdStatus::InvalidGameId:
        return "InvalidGameId";
    case AdStatus::NotInitialised:
        return "NotInitialised";
    case AdStatus::NotReady:
        return "NotReady";
    case AdStatus::AlreadyShowing:
        return "AlreadyShowing";
    case AdStatus::NotShowing:
        return "NotShowing";
    }
    return "?";
}

} // namespace sf::ads
