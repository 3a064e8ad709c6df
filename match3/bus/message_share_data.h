#pragma once
// Base of every share-data record: a payload too large or too variable for a
// message struct, stored by id and fetched by the view with the id.

namespace Core {

class IMessageShareData {
public:
    virtual ~IMessageShareData() = default;
};

}  // namespace Core
