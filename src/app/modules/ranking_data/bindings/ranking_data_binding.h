#pragma once

class Container;

void rankingDataBinding(Container &container);
