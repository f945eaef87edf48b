// Logout, account deletion, the shop switch and a few sample photos.
const fs = require('fs');
const path = require('path');

module.exports = (api) => {
  const shops = api.data('shops');
  api.post('/user/logout', (req) => {
    api.endSession(req.headers, 'signed out');
    return api.ok({});
  });
  api.post('/user/delete', () => api.ok({}));
  api.post('/user/shops', () => api.ok(shops));
  api.post('/user/switch_shop', (req) => {
    const shop = shops.innerShops.find((s) => String(s.id) === String(req.body.shopId));
    return shop ? api.ok({}) : api.fail(400, '门店不存在');
  });
  for (const n of [1, 2, 3]) {
    api.get(`/photos/${n}.svg`, () => ({
      file: fs.readFileSync(path.join(__dirname, '..', 'data', 'photos', `${n}.svg`)),
      type: 'image/svg+xml',
    }));
  }
};
