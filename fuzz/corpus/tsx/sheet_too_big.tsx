<tileset name="s" tilewidth="320" tileheight="16384" margin="0" spacing="0"><image source="sheet.png"/></tileset>
