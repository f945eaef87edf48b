#pragma once

class Container;

void statisticsBinding(Container &container);
