// The station's people and vehicles, split by the working / resting filter.
module.exports = (api) => {
  const lists = api.data('staff');
  const now = Math.floor(Date.now() / 1000);
  for (const key of Object.keys(lists)) {
    for (const entry of lists[key]) entry.workingStateTime = now - 600 - (entry.id % 7) * 300;
  }
  for (const vehicle of lists.vehicles) api.remoteVehicleIds.add(vehicle.id);
  for (const key of ['riders', 'loaders', 'butlers', 'vehicles']) {
    api.post(`/shop/${key}`, (req) => {
      const online = String(req.body.status) === '1';
      const all = lists[key];
      return api.ok({
        onlineCount: all.filter((e) => e.online).length,
        offlineCount: all.filter((e) => !e.online).length,
        [key]: all.filter((e) => e.online === online).map(({ online: _, ...rest }) => rest),
      });
    });
  }
};
