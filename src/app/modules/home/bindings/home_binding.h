#pragma once

class Container;

void homeBinding(Container &container);
